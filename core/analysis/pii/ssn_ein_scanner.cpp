#include "core/analysis/pii/ssn_ein_scanner.h"

#include "core/analysis/pii/internal/label_before.h"
#include "core/analysis/pii/internal/offset_scan.h"
#include "core/analysis/pii/internal/separator_run.h"
#include "core/analysis/pii/utf8_text_classes.h"

namespace TessivoCore {
namespace {

// The SSN's runs: non-empty, at most one hyphen and, without a hyphen, a single space.
bool ssn_run_accepted(const SeparatorRun& run)
{
    if (run.length == 0 || run.hyphens > 1) return false;
    return run.hyphens == 1 || run.length == 1;
}

bool all_zero(std::string_view digits)
{
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// End of the SSN starting at `p`, or 0.
std::size_t match_ssn(std::string_view text, std::size_t p)
{
    if (!digits_at(text, p, 3) || p + 3 >= text.size()) return 0;
    const SeparatorRun first = read_separator_run(text, p + 3, false);
    if (!ssn_run_accepted(first)) return 0;
    const std::size_t group = p + 3 + first.length;
    if (!digits_at(text, group, 2) || group + 2 >= text.size()) return 0;
    const SeparatorRun second = read_separator_run(text, group + 2, false);
    if (!ssn_run_accepted(second)) return 0;
    const std::size_t serial = group + 2 + second.length;
    if (!digits_at(text, serial, 4) || is_word_char_at(text, serial + 4)) return 0;
    if (all_zero(text.substr(p, 3)) || all_zero(text.substr(group, 2)) ||
        all_zero(text.substr(serial, 4)))
        return 0;
    return serial + 4;
}

// End of the EIN starting at `p`, or 0.
std::size_t match_ein(std::string_view text, std::size_t p)
{
    if (!digits_at(text, p, 2)) return 0;
    const SeparatorRun run = read_separator_run(text, p + 2, false);
    if (run.length == 0 || run.hyphens != 1) return 0;
    const std::size_t rest = p + 2 + run.length;
    if (!digits_at(text, rest, 7) || is_word_char_at(text, rest + 7)) return 0;
    if (text[p] == '0' && text[p + 1] == '0') return 0;
    return rest + 7;
}

// End of nine bare digits at `p` that a label names, or 0. Bare digits are refused
// elsewhere as too common; after "SSN" or "EIN" the user's intent is not in doubt.
std::size_t match_labelled(std::string_view text, std::size_t p)
{
    if (!digits_at(text, p, 9) || is_word_char_at(text, p + 9)) return 0;
    return labelled_at(text, p, {"ssn", "ss", "ein", "tin", "itin"}) ? p + 9 : 0;
}

}  // namespace

std::vector<PiiSpan> find_ssn_ein(std::string_view text)
{
    return scan_each_offset(text, [text](std::size_t p) -> std::size_t {
        if (is_word_char_before(text, p) || text.size() - p < 9) return 0;
        if (const std::size_t ssnEnd = match_ssn(text, p); ssnEnd != 0) return ssnEnd;
        if (const std::size_t einEnd = match_ein(text, p); einEnd != 0) return einEnd;
        return match_labelled(text, p);
    });
}

}  // namespace TessivoCore
