#include "core/analysis/pii/phone_number_scanner.h"

#include "core/analysis/pii/internal/label_before.h"
#include "core/analysis/pii/internal/offset_scan.h"
#include "core/analysis/pii/internal/separator_run.h"
#include "core/analysis/pii/utf8_text_classes.h"

namespace TessivoCore {
namespace {

bool is_separator(char c)
{
    return c == ' ' || c == '-' || c == '.';
}

bool phone_run_accepted(const SeparatorRun& run)
{
    return run.hyphens + run.dots <= 1;
}

// Offset after a non-empty accepted run at `offset`, or 0.
std::size_t after_required_run(std::string_view text, std::size_t offset)
{
    const SeparatorRun run = read_separator_run(text, offset, true);
    return run.length > 0 && phone_run_accepted(run) ? offset + run.length : 0;
}

// Offset after an optional run at `offset`: a rejected run counts as none.
std::size_t after_optional_run(std::string_view text, std::size_t offset)
{
    const std::size_t after = after_required_run(text, offset);
    return after != 0 ? after : offset;
}

// Where the area code starts for a number beginning at `i`; 0 with `ok` false when "+" is
// not followed by "1".
std::size_t area_code_start(std::string_view text, std::size_t i, bool& ok)
{
    ok = true;
    const bool hasNext = i + 1 < text.size();
    if (text[i] == '+') {
        ok = hasNext && text[i + 1] == '1';
        return ok ? after_optional_run(text, i + 2) : 0;
    }
    if (text[i] == '1' && hasNext && (is_separator(text[i + 1]) || text[i + 1] == '('))
        return after_optional_run(text, i + 1);
    return i;
}

// End of the number beginning at `i`, or 0.
std::size_t match_phone(std::string_view text, std::size_t i)
{
    bool ok = false;
    const std::size_t area = area_code_start(text, i, ok);
    if (!ok || area >= text.size()) return 0;
    std::size_t exchange = 0;
    if (text[area] == '(') {
        if (area + 4 >= text.size() || !digits_at(text, area + 1, 3) || text[area + 4] != ')')
            return 0;
        exchange = after_optional_run(text, area + 5);
    } else {
        if (!digits_at(text, area, 3) || area + 3 >= text.size()) return 0;
        exchange = after_required_run(text, area + 3);
        if (exchange == 0) return 0;
    }
    if (!digits_at(text, exchange, 3) || exchange + 3 >= text.size()) return 0;
    const std::size_t subscriber = after_required_run(text, exchange + 3);
    if (subscriber == 0 || !digits_at(text, subscriber, 4)) return 0;
    if (is_word_char_at(text, subscriber + 4)) return 0;
    return subscriber + 4;
}

// End of ten bare digits (or eleven starting with "1") at `i` that a label names, or 0.
std::size_t match_labelled(std::string_view text, std::size_t i)
{
    const std::size_t count = digits_at(text, i, 11) && text[i] == '1' ? 11 : 10;
    if (!digits_at(text, i, count) || is_word_char_at(text, i + count)) return 0;
    return labelled_at(text, i, {"tel", "phone", "ph", "fax", "cell", "mobile", "mob"}) ? i + count
                                                                                        : 0;
}

}  // namespace

std::vector<PiiSpan> find_phone_numbers(std::string_view text)
{
    return scan_each_offset(text, [text](std::size_t i) -> std::size_t {
        if (text[i] != '(' && is_word_char_before(text, i)) return 0;
        const std::size_t end = match_phone(text, i);
        return end != 0 ? end : match_labelled(text, i);
    });
}

}  // namespace TessivoCore
