#include "core/analysis/pii/card_number_scanner.h"

#include "core/analysis/pii/internal/separator_run.h"
#include "core/analysis/pii/utf8_text_classes.h"

#include <array>
#include <string_view>

namespace TessivoCore {
namespace {

constexpr int kMaxCardDigits = 19;
constexpr int kMinCardDigits = 13;

using CardDigits = std::array<char, kMaxCardDigits>;

// The digits OCR commonly reads for each digit: shapes one stroke, gap or half turn apart
// (an open or closed loop, a serif on a stem, 6 and 9 on a turned sheet). Symmetric; kept
// small, as every look-alike gives a failing number another chance to pass.
constexpr std::array<std::string_view, 10> kLookAlikes = {
    "8", "7", "", "8", "", "69", "589", "1", "0369", "568",
};

// Luhn value of digit `d` at `index` of a number of `count` digits.
int luhn_term(int d, int index, int count)
{
    if ((count - 1 - index) % 2 == 0) return d;
    return d * 2 > 9 ? d * 2 - 9 : d * 2;
}

int luhn_sum(const CardDigits& digits, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += luhn_term(digits[i] - '0', i, count);
    return sum;
}

// Runs of one digit pass Luhn now and then (0000...) but are filler, not numbers.
bool all_same_but(const CardDigits& digits, int count, int index, char replacement)
{
    for (int i = 0; i < count; ++i) {
        if ((i == index ? replacement : digits[i]) != replacement) return false;
    }
    return true;
}

bool luhn_valid(const CardDigits& digits, int count)
{
    if (all_same_but(digits, count, 0, digits[0])) return false;
    return luhn_sum(digits, count) % 10 == 0;
}

bool preferred_issuer(const CardDigits& digits)
{
    if (digits[0] >= '3' && digits[0] <= '6') return true;
    const int firstFour = (digits[0] - '0') * 1000 + (digits[1] - '0') * 100 +
                          (digits[2] - '0') * 10 + (digits[3] - '0');
    return firstFour >= 2221 && firstFour <= 2720;
}

// Whether reading one digit as one of its look-alikes makes the number valid and a major
// issuer's: cards are what a misread hides, and their prefixes halve the grouped figures
// one look-alike would otherwise let pass.
bool valid_with_one_misread(const CardDigits& digits, int count)
{
    const int sum = luhn_sum(digits, count);
    for (int i = 0; i < count; ++i) {
        const int d = digits[i] - '0';
        for (const char alike : kLookAlikes[d]) {
            const int changed = sum - luhn_term(d, i, count) + luhn_term(alike - '0', i, count);
            if (changed % 10 != 0 || all_same_but(digits, count, i, alike)) continue;
            CardDigits read = digits;
            read[i] = alike;
            if (preferred_issuer(read)) return true;
        }
    }
    return false;
}

// A candidate whose only valid end is cut short by a continuing 20th digit is part of a
// longer figure.
bool has_usable_end(const PiiCardCandidate& c, std::size_t start)
{
    if (c.validEnd <= start) return false;
    return !(c.overflowContinued && c.validEnd == c.scanEnd);
}

// The same rule for the misread end.
bool has_usable_misread_end(const PiiCardCandidate& c, std::size_t start)
{
    if (c.misreadEnd <= start) return false;
    return !(c.overflowContinued && c.misreadEnd == c.scanEnd);
}

// Note (1): the word before `p` is made of ASCII letters only.
bool glued_label_before(std::string_view text, std::size_t p, PiiWordClass wordClass)
{
    std::size_t start = p;
    while (start > 0 && is_ascii_letter(text[start - 1])) --start;
    return start < p && !is_word_char_before(text, start, wordClass);
}

bool is_ascii_alnum(char c)
{
    return is_ascii_letter(c) || is_ascii_digit(c);
}

// Whether the byte `c` next to a group carries the group on as a word, a date, a decimal
// or a time ("12/26", "3.50", "12:30"); `beyond` is the byte after it on the far side.
bool carries_on(char c, char beyond)
{
    if (c == '_' || static_cast<unsigned char>(c) >= 0x80) return true;
    return std::string_view("/.,:").find(c) != std::string_view::npos && is_ascii_alnum(beyond);
}

bool accepted_separator(const SeparatorRun& run)
{
    return run.hyphens == 1 || (run.hyphens == 0 && run.length == 1);
}

// Note (3): `span` grown over the groups beside it, never back before `floor`.
PiiSpan whole_group_run(std::string_view text, PiiSpan span, std::size_t floor)
{
    const auto byte = [text](std::size_t i) { return i < text.size() ? text[i] : ' '; };
    for (;;) {
        const SeparatorRun run = read_separator_run(text, span.end, false);
        if (!accepted_separator(run)) break;
        const std::size_t from = span.end + run.length;
        std::size_t to = from;
        bool digit = false;
        for (; to < text.size() && is_ascii_alnum(text[to]); ++to)
            digit |= is_ascii_digit(text[to]);
        if (!digit || carries_on(byte(to), byte(to + 1))) break;
        span.end = to;
    }
    for (;;) {
        SeparatorRun run;
        while (run.length < 3 && span.start - run.length > floor) {
            const char c = text[span.start - run.length - 1];
            if (c != ' ' && c != '-') break;
            (c == ' ' ? run.spaces : run.hyphens) += 1;
            ++run.length;
        }
        if (!accepted_separator(run)) break;
        const std::size_t to = span.start - run.length;
        std::size_t from = to;
        bool digit = false;
        for (; from > floor && is_ascii_alnum(text[from - 1]); --from)
            digit |= is_ascii_digit(text[from - 1]);
        if (!digit || (from > 0 && carries_on(text[from - 1], from > 1 ? text[from - 2] : ' ')))
            break;
        span.start = from;
    }
    return span;
}

}  // namespace

PiiCardCandidate parse_card_number_at(std::string_view text, std::size_t offset,
                                      PiiWordClass wordClass, PiiCardReading reading)
{
    PiiCardCandidate candidate;
    CardDigits digits{};
    int count = 0;
    int group = 0;
    bool spaceSeen = false;
    bool grouped = false;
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
            if (count < kMinCardDigits || !canEnd) continue;
            if (luhn_valid(digits, count)) {
                candidate.validEnd = pos;
                candidate.preferredIssuer = preferred_issuer(digits);
            } else if (reading == PiiCardReading::Redaction && grouped &&
                       valid_with_one_misread(digits, count)) {
                candidate.misreadEnd = pos;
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
        grouped = true;
    }
    candidate.scanEnd = pos;
    return candidate;
}

std::vector<PiiSpan> find_card_numbers(std::string_view text, PiiWordClass wordClass,
                                       PiiCardReading reading)
{
    const bool redaction = reading == PiiCardReading::Redaction;
    std::vector<PiiSpan> spans;
    const auto emit = [&spans, text, redaction](PiiSpan span) {
        if (redaction) span = whole_group_run(text, span, spans.empty() ? 0 : spans.back().end);
        spans.push_back(span);
        return span.end;
    };
    std::size_t p = 0;
    while (p < text.size()) {
        if (!is_ascii_digit(text[p]) || (p > 0 && text[p - 1] == '-') ||
            (is_word_char_before(text, p, wordClass) &&
             !(redaction && glued_label_before(text, p, wordClass)))) {
            ++p;
            continue;
        }
        const PiiCardCandidate first = parse_card_number_at(text, p, wordClass, reading);
        if (!has_usable_end(first, p)) {
            if (has_usable_misread_end(first, p)) {
                p = emit({p, first.misreadEnd});
                continue;
            }
            while (p < text.size() && is_ascii_digit(text[p])) ++p;
            continue;
        }
        std::size_t end = first.validEnd;
        const bool readOnPastEnd = first.scanEnd > first.validEnd || first.overflowAtSpace;
        if (first.spaceRestart > static_cast<std::int64_t>(p) && readOnPastEnd) {
            const auto restart = static_cast<std::size_t>(first.spaceRestart);
            const PiiCardCandidate second = parse_card_number_at(text, restart, wordClass, reading);
            if (has_usable_end(second, restart) && second.validEnd > first.validEnd) {
                if (!first.preferredIssuer && second.preferredIssuer) {
                    // The first group belongs to something else (a reference, a date).
                    p = restart;
                    continue;
                }
                if (first.preferredIssuer == second.preferredIssuer) end = second.validEnd;
            }
        }
        p = emit({p, end});
    }
    return spans;
}

}  // namespace TessivoCore
