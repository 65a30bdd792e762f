#include "core/analysis/pii/card_number_scanner.h"

#include "core/analysis/pii/internal/separator_run.h"
#include "core/analysis/pii/utf8_text_classes.h"

#include <array>

namespace TessivoCore {
namespace {

constexpr int kMaxCardDigits = 19;
constexpr int kMinCardDigits = 13;

bool luhn_valid(const std::array<char, kMaxCardDigits>& digits, int count)
{
    bool allSame = true;
    for (int i = 1; i < count; ++i) allSame = allSame && digits[i] == digits[0];
    // Runs of one digit pass Luhn now and then (0000...) but are filler, not numbers.
    if (allSame) return false;
    int sum = 0;
    bool doubled = false;
    for (int i = count - 1; i >= 0; --i) {
        int d = digits[i] - '0';
        if (doubled) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

bool preferred_issuer(const std::array<char, kMaxCardDigits>& digits)
{
    if (digits[0] >= '3' && digits[0] <= '6') return true;
    const int firstFour = (digits[0] - '0') * 1000 + (digits[1] - '0') * 100 +
                          (digits[2] - '0') * 10 + (digits[3] - '0');
    return firstFour >= 2221 && firstFour <= 2720;
}

// A candidate whose only valid end is cut short by a continuing 20th digit is part of a
// longer figure.
bool has_usable_end(const PiiCardCandidate& c, std::size_t start)
{
    if (c.validEnd <= start) return false;
    return !(c.overflowContinued && c.validEnd == c.scanEnd);
}

}  // namespace

PiiCardCandidate parse_card_number_at(std::string_view text, std::size_t offset,
                                      PiiWordClass wordClass)
{
    PiiCardCandidate candidate;
    std::array<char, kMaxCardDigits> digits{};
    int count = 0;
    int group = 0;
    bool spaceSeen = false;
    std::size_t pos = offset;
    while (pos < text.size()) {
        const char c = text[pos];
        if (is_ascii_digit(c)) {
            if (count == kMaxCardDigits) {
                candidate.overflowContinued = true;
                break;
            }
            digits[count++] = c;
            ++group;
            ++pos;
            const bool canEnd =
                pos == text.size() || (!is_word_char_at(text, pos, wordClass) && text[pos] != '-');
            if (count >= kMinCardDigits && canEnd && luhn_valid(digits, count)) {
                candidate.validEnd = pos;
                candidate.preferredIssuer = preferred_issuer(digits);
            }
            continue;
        }
        if (c != ' ' && c != '-') break;
        const SeparatorRun run = read_separator_run(text, pos, false);
        const bool singleSpace = run.hyphens == 0 && run.length == 1;
        if (!(run.hyphens == 1 || singleSpace)) break;
        if (pos + run.length >= text.size() || !is_ascii_digit(text[pos + run.length])) break;
        if (singleSpace) {
            // Cards print in groups of four (or eight with a dropped space); later groups
            // vary with the issuer's layout.
            if (!spaceSeen) {
                if (group != 4 && group != 8) break;
                candidate.spaceRestart = static_cast<std::int64_t>(pos + run.length);
                spaceSeen = true;
            } else if (group < 3 || group > 8) {
                break;
            }
        }
        if (count == kMaxCardDigits) {
            (singleSpace ? candidate.overflowAtSpace : candidate.overflowContinued) = true;
            break;
        }
        pos += run.length;
        group = 0;
    }
    candidate.scanEnd = pos;
    return candidate;
}

std::vector<PiiSpan> find_card_numbers(std::string_view text, PiiWordClass wordClass)
{
    std::vector<PiiSpan> spans;
    std::size_t p = 0;
    while (p < text.size()) {
        if (!is_ascii_digit(text[p]) || is_word_char_before(text, p, wordClass) ||
            (p > 0 && text[p - 1] == '-')) {
            ++p;
            continue;
        }
        const PiiCardCandidate first = parse_card_number_at(text, p, wordClass);
        if (!has_usable_end(first, p)) {
            while (p < text.size() && is_ascii_digit(text[p])) ++p;
            continue;
        }
        std::size_t end = first.validEnd;
        const bool readOnPastEnd = first.scanEnd > first.validEnd || first.overflowAtSpace;
        if (first.spaceRestart > static_cast<std::int64_t>(p) && readOnPastEnd) {
            const auto restart = static_cast<std::size_t>(first.spaceRestart);
            const PiiCardCandidate second = parse_card_number_at(text, restart, wordClass);
            if (has_usable_end(second, restart) && second.validEnd > first.validEnd) {
                if (!first.preferredIssuer && second.preferredIssuer) {
                    // The first group belongs to something else (a reference, a date).
                    p = restart;
                    continue;
                }
                if (first.preferredIssuer == second.preferredIssuer) end = second.validEnd;
            }
        }
        spans.push_back({p, end});
        p = end;
    }
    return spans;
}

}  // namespace TessivoCore
