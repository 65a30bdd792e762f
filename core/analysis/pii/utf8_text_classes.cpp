/*
 * Decodes single UTF-8 characters forwards and backwards and sorts them into word characters and
 * white space for the scanners. Malformed input is reported as the replacement character going
 * forwards and as failure going backwards, so the neighbour tests and the trimming treat it as
 * neither class. Backward decoding finds a possible lead byte and lets the forward decoder confirm
 * it, so both directions accept the same sequences.
 */
#include "core/analysis/pii/utf8_text_classes.h"

#include "core/analysis/pii/letter_or_number.h"

namespace TessivoCore {
namespace {

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

}  // namespace

char32_t decode_utf8_at(std::string_view text, std::size_t offset, std::size_t& next)
{
    const std::size_t size = text.size();
    if (offset >= size) {
        next = size;
        return 0;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    // Set before any check, so every malformed sequence advances by exactly one byte and a loop
    // over the text cannot stall.
    next = offset + 1;
    if (lead < 0x80) return lead;

    int length = 0;
    char32_t value = 0;
    // Smallest value that needs this length; a smaller one is an overlong form. C0 80 decodes to
    // 0, below 0x80, and is refused.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return kReplacementCharacter;
    }
    if (size - offset < static_cast<std::size_t>(length)) return kReplacementCharacter;
    for (int i = 1; i < length; ++i) {
        if (!is_continuation(byte(offset + i))) return kReplacementCharacter;
        value = (value << 6) | (byte(offset + i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kReplacementCharacter;
    next = offset + length;
    return value;
}

bool decode_utf8_before(std::string_view text, std::size_t offset, char32_t& codePoint,
                        std::size_t& start)
{
    if (offset == 0 || offset > text.size()) return false;
    std::size_t lead = offset - 1;
    // Three steps back suffice, since a sequence has at most four bytes.
    for (int steps = 0;
         steps < 3 && lead > 0 && is_continuation(static_cast<unsigned char>(text[lead])); ++steps)
        --lead;
    std::size_t next = 0;
    const char32_t decoded = decode_utf8_at(text, lead, next);
    // The sequence must end exactly at `offset`: for "a" followed by a stray continuation byte,
    // decoding from "a" ends one byte short. A genuine U+FFFD in the text is refused as well.
    if (next != offset || decoded == kReplacementCharacter) return false;
    codePoint = decoded;
    start = lead;
    return true;
}

bool is_word_code_point(char32_t c, PiiWordClass wordClass)
{
    if (wordClass == PiiWordClass::LetterOrNumber) return c == '_' || is_letter_or_number(c);
    if (c < 0x80) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '_';
    }
    // Beyond ASCII, everything from U+00C0 up counts as a word character except the ranges ruled
    // out below.
    if (c < 0xC0 || c > 0x10FFFF) return false;
    if (c == 0xD7 || c == 0xF7 || c == 0xFEFF) return false;
    const auto in = [c](char32_t low, char32_t high) { return c >= low && c <= high; };
    // The gaps between the U+FFxx ranges leave the fullwidth digits and letters as word
    // characters. The last range holds U+FFFD, on which `is_word_char_at` relies.
    return !(in(0x2000, 0x2BFF) || in(0x3000, 0x303F) || in(0xFF01, 0xFF0F) || in(0xFF1A, 0xFF20) ||
             in(0xFF3B, 0xFF40) || in(0xFF5B, 0xFF65) || in(0xFFF0, 0xFFFF));
}

// Wider than the studio patterns' ASCII white space; it also takes in the zero-width U+200B and
// U+FEFF.
bool is_pii_white_space(char32_t c)
{
    return (c >= 0x9 && c <= 0xD) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool is_word_char_at(std::string_view text, std::size_t offset, PiiWordClass wordClass)
{
    if (offset >= text.size()) return false;
    std::size_t next = 0;
    const char32_t c = decode_utf8_at(text, offset, next);
    // U+FFFD is not a word character, so a malformed sequence needs no test of its own.
    return is_word_code_point(c, wordClass);
}

bool is_word_char_before(std::string_view text, std::size_t offset, PiiWordClass wordClass)
{
    char32_t c = 0;
    std::size_t start = 0;
    return decode_utf8_before(text, offset, c, start) && is_word_code_point(c, wordClass);
}

std::string_view trim_pii_white_space(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = 0;
        if (!is_pii_white_space(decode_utf8_at(text, begin, next))) break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        char32_t c = 0;
        std::size_t start = 0;
        // `start < begin` keeps `end` from dropping below `begin`, which would wrap the length
        // passed to `substr`.
        if (!decode_utf8_before(text, end, c, start) || start < begin || !is_pii_white_space(c))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace TessivoCore
