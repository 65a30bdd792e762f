// UTF-8 decoding and the character classes of the personal-data detector: word
// characters (the scanners' word boundaries) and white space (trimming OCR words and
// category lists).
//
// Everything works on bytes and never fails: a malformed sequence decodes as U+FFFD one
// byte at a time, so any byte string is a valid page text. Used by the four scanners, the
// page text builder and the category parser. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace TessivoCore {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point starting at byte `offset`; `next` receives the offset after it.
// At or past the end: 0 and `next` = text.size(). A stray continuation byte, a bad lead
// byte, a missing or bad continuation byte, an over-long form, a surrogate or a value above
// 0x10FFFF gives U+FFFD with `next` = offset + 1.
char32_t decode_utf8_at(std::string_view text, std::size_t offset, std::size_t& next);

// The code point that ends exactly at `offset`, found by stepping back over at most three
// continuation bytes. False (outputs untouched) at offset 0, past the end, when the
// sequence found does not end at `offset`, or when it decodes as U+FFFD (malformed or a
// literal replacement character). On success `start` is the offset of its first byte.
bool decode_utf8_before(std::string_view text, std::size_t offset, char32_t& codePoint,
                        std::size_t& start);

// The two word classes of the rule sets (pii_rule_sets.h): where a number may not touch a
// word.
enum class PiiWordClass {
    // ASCII letters, digits and "_", and every code point from 0xC0 to 0x10FFFF except 0xD7,
    // 0xF7, 0x2000..0x2BFF, 0x3000..0x303F, 0xFEFF, 0xFF01..0xFF0F, 0xFF1A..0xFF20,
    // 0xFF3B..0xFF40, 0xFF5B..0xFF65 and 0xFFF0..0xFFFF: the command line's class.
    Scanner,
    // "_" and the letters and numbers of letter_or_number.h: the desktop program's class.
    LetterOrNumber,
};

// Whether `codePoint` is a word character of `wordClass`.
bool is_word_code_point(char32_t codePoint, PiiWordClass wordClass = PiiWordClass::Scanner);

// White space for trimming: 0x9..0xD, 0x20, 0x85, 0xA0, 0x1680, 0x2000..0x200B, 0x2028,
// 0x2029, 0x202F, 0x205F, 0x3000 and 0xFEFF.
bool is_pii_white_space(char32_t codePoint);

// Whether the code point at `offset` is a word character of `wordClass`; false at or past
// the end and for a malformed sequence.
bool is_word_char_at(std::string_view text, std::size_t offset,
                     PiiWordClass wordClass = PiiWordClass::Scanner);

// Whether the code point ending exactly at `offset` is a word character of `wordClass`;
// false at offset 0, past the end and wherever decode_utf8_before fails.
bool is_word_char_before(std::string_view text, std::size_t offset,
                         PiiWordClass wordClass = PiiWordClass::Scanner);

inline bool is_ascii_digit(char byte)
{
    return byte >= '0' && byte <= '9';
}

inline bool is_ascii_letter(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// `text` without leading and trailing white space (is_pii_white_space). Trimming stops at
// the first code point from each side that is not white space, malformed ones included, so
// broken bytes count as content.
std::string_view trim_pii_white_space(std::string_view text);

}  // namespace TessivoCore
