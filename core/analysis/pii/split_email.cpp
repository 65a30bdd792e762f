/*
 * Finds addresses by running the caller's scanner twice: over the text as read, then over a copy
 * from which the spaces that split an address are removed. Each at sign marks its own removable
 * spaces in one shared flag per byte, so the copy is built once for the whole text. An offset
 * table kept beside the copy carries the second run's spans back to the original bytes, where they
 * join the first run's spans in sorted order.
 */
#include "core/analysis/pii/split_email.h"

#include "core/analysis/pii/utf8_text_classes.h"

#include <algorithm>
#include <string>

namespace TessivoCore {
namespace {

bool is_high_or_alnum(char c)
{
    // Bytes from 0x80 up pass without decoding, so a letter beyond ASCII beside a space does not
    // stop the repair; `scan` still decides what is an address.
    return static_cast<unsigned char>(c) >= 0x80 || is_ascii_letter(c) || is_ascii_digit(c);
}

bool is_local_byte(char c)
{
    return is_high_or_alnum(c) || std::string_view("._%+-").find(c) != std::string_view::npos;
}

// Marks in `dropped` the spaces that split the address around the at sign `at`.
void mark_split_spaces(std::string_view text, std::size_t at, std::vector<bool>& dropped)
{
    // Past the end this gives a NUL, which no test below accepts, so the lookaheads need no bounds
    // checks.
    const auto byte = [text](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    if (at >= 2 && text[at - 1] == ' ' && is_local_byte(text[at - 2])) dropped[at - 1] = true;
    std::size_t q = at + 1;
    if (byte(q) == ' ' && is_high_or_alnum(byte(q + 1))) dropped[q++] = true;
    for (bool dotClosed = false; q < text.size(); ++q) {
        const char c = text[q];
        if (is_high_or_alnum(c) || c == '-' || c == '.') continue;
        // Ends the walk at a second space in the domain, or at one right after the "@" that was
        // not closed up above.
        if (c != ' ' || dotClosed || q == at + 1) return;
        const char before = text[q - 1];
        const char after = byte(q + 1);
        const bool afterDot = before == '.' && is_high_or_alnum(after);
        // Asks for a letter after the dot: "b .eu" is closed up, "b .5" is not.
        const bool beforeDot = after == '.' && before != '.' && is_ascii_letter(byte(q + 2));
        if (!afterDot && !beforeDot) return;
        dropped[q] = true;
        dotClosed = true;
    }
}

bool overlaps_any(const PiiSpan& span, const std::vector<PiiSpan>& spans)
{
    return std::any_of(spans.begin(), spans.end(), [&span](const PiiSpan& other) {
        return other.start < span.end && span.start < other.end;
    });
}

}  // namespace

std::vector<PiiSpan> find_split_emails(std::string_view text,
                                       std::vector<PiiSpan> (*scan)(std::string_view))
{
    std::vector<PiiSpan> spans = scan(text);
    if (text.find('@') == std::string_view::npos) return spans;
    std::vector<bool> dropped(text.size(), false);
    for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1))
        mark_split_spaces(text, at, dropped);
    if (std::find(dropped.begin(), dropped.end(), true) == dropped.end()) return spans;

    std::string closed;
    std::vector<std::size_t> origin;  // offset in `text` of each byte of `closed`
    closed.reserve(text.size());
    origin.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (dropped[i]) continue;
        closed += text[i];
        origin.push_back(i);
    }
    std::vector<PiiSpan> found;
    for (const PiiSpan& span : scan(closed)) {
        // Maps the last byte and adds one, because `origin[span.end]` could lie past the table or
        // behind a dropped space. "a@ b.eu" closes to 6 bytes, and span 0..6 maps back to 0..7;
        // the differing lengths show that a space was needed.
        const PiiSpan back{origin[span.start], origin[span.end - 1] + 1};
        const bool neededASpace = back.end - back.start != span.end - span.start;
        if (neededASpace && !overlaps_any(back, spans)) found.push_back(back);
    }
    spans.insert(spans.end(), found.begin(), found.end());
    std::sort(spans.begin(), spans.end(), [](const PiiSpan& a, const PiiSpan& b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    return spans;
}

}  // namespace TessivoCore
