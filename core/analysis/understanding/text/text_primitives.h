// Byte-level text operations shared by document understanding: byte classes, whitespace
// collapsing, ASCII lower-casing, substring test, line and word splitting and the test
// that skips noise lines.
//
// Text is OCR output held as UTF-8 and is never decoded: every rule works on bytes, and
// every byte of a multi-byte sequence passes through untouched. Lower-casing changes only
// A to Z, so a lowered copy keeps the byte offsets of its source; the extractors search
// the lowered copy and cut values out of the original at the same offsets.
//
// Used by the classifier, the key-fact extractors, the analysis and the field extraction.
// All functions are pure and may be called from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace TessivoCore {

// 0x20 and 0x09..0x0D only; 0xA0 and multi-byte spaces are ordinary text.
constexpr bool is_whitespace_byte(unsigned char c)
{
    return c == 0x20 || (c >= 0x09 && c <= 0x0D);
}
constexpr bool is_ascii_letter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool is_digit_byte(unsigned char c)
{
    return c >= '0' && c <= '9';
}
// Letters, digits and every byte of a multi-byte sequence, so that accented and CJK
// letters stay inside words.
constexpr bool is_word_byte(unsigned char c)
{
    return is_ascii_letter(c) || is_digit_byte(c) || c >= 0x80;
}
// What the title, vendor and description tests count as a letter.
constexpr bool is_letter_or_high_byte(unsigned char c)
{
    return is_ascii_letter(c) || c >= 0x80;
}

// How many bytes of `text` are ASCII letters or of value 0x80 or more.
std::size_t count_letter_bytes(std::string_view text);

// `text` without whitespace at either end.
std::string_view trim_whitespace(std::string_view text);

// Trimmed, with every inner whitespace run (line breaks included) replaced by one space.
std::string collapse_whitespace(std::string_view text);

// A copy with A to Z lowered; same length, every other byte unchanged.
std::string to_lower_ascii(std::string_view text);

// Lowers A to Z of `text` in place.
void lower_ascii_in_place(std::string& text);

// True when `needle` occurs as a contiguous byte sequence in `text`; true for an empty
// needle. Case-sensitive: callers pass lowered text and lower-case needles.
bool contains_text(std::string_view text, std::string_view needle);

// True when `text` holds a byte 0 to 9.
bool contains_digit(std::string_view text);

// True when `text` begins with `prefix`.
bool starts_with_text(std::string_view text, std::string_view prefix);

// Lines ended by CR, LF or CR LF. An empty line inside the text gives an empty string; a
// final line break gives no empty last line; other bytes, trailing spaces included, stay.
std::vector<std::string> split_lines(std::string_view text);

// Calls visit(std::string_view line) for each line that split_lines gives, in order,
// without copying them; the views point into `text`.
template <class Visit>
void for_each_line(std::string_view text, Visit&& visit)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        visit(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) visit(text.substr(start));
}

// True for a line the analysis skips: under 2 bytes after trimming, no word byte, under a
// quarter word bytes (from 6 bytes on), or a page marker of at most 18 bytes that starts
// with "page " or "trang " (any ASCII case) and holds a digit.
bool is_noise_line(std::string_view line);

// The pieces of `text` between `separator` bytes, empty ones included ("a,,b" gives "a",
// "", "b"; "" gives one empty piece). The views point into `text`.
std::vector<std::string_view> split_at(std::string_view text, char separator);

// Lower-cased word tokens: runs of word bytes, with an apostrophe or hyphen kept between
// two word bytes ("don't", "re-use", "3-d") and dropped elsewhere.
std::vector<std::string> tokenize_words(std::string_view text);

// Copies at most `limit` bytes of `text`; when it is longer, its first `limit` - 3 bytes
// followed by "...". The cut backs up to the start of a UTF-8 sequence, so a shortened
// text stays valid UTF-8 (a cut inside a sequence would make the sidecars unreadable).
// `limit` is at least 3.
std::string shorten_with_ellipsis(std::string_view text, std::size_t limit);

}  // namespace TessivoCore
