#include "core/analysis/barcode/document_name.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace TessivoCore {
namespace {

constexpr std::size_t kMaxNameBytes = 64;

struct CodePointRange {
    std::uint32_t first;
    std::uint32_t last;
};

// The format characters (general category Cf) of Unicode 15, ascending. Invisible in a
// file name, yet the bidirectional overrides among them make "INV-<U+202E>gnp.exe" show
// as a ".png" name.
constexpr CodePointRange kFormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

bool is_format_character(std::uint32_t code)
{
    const auto* range = std::lower_bound(
        std::begin(kFormatCharacters), std::end(kFormatCharacters), code,
        [](const CodePointRange& r, std::uint32_t value) { return r.last < value; });
    return range != std::end(kFormatCharacters) && range->first <= code;
}

// The length of the well-formed UTF-8 sequence at `at` and its code point; 0 when the
// bytes there are not one (a stray, truncated, overlong or surrogate sequence).
std::size_t decode_sequence(const std::string& text, std::size_t at, std::uint32_t& code)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool is_unsafe(unsigned char c)
{
    if (c < 0x20 || c == 0x7F || c == ' ') return true;
    switch (c) {
        case '"':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|':
            return true;
        default:
            return false;
    }
}

void trim_separators(std::string& name)
{
    const auto separator = [](char c) { return c == '_' || c == '.'; };
    std::size_t from = 0;
    while (from < name.size() && separator(name[from])) ++from;
    std::size_t to = name.size();
    while (to > from && separator(name[to - 1])) --to;
    name = name.substr(from, to - from);
}

// Cuts to the byte limit without splitting a UTF-8 sequence, then trims again: the cut
// may expose a trailing "_" or ".".
void limit_length(std::string& name)
{
    if (name.size() > kMaxNameBytes) {
        std::size_t j = kMaxNameBytes;
        while (j > 0 && (static_cast<unsigned char>(name[j]) & 0xC0) == 0x80) --j;
        name.resize(j);
    }
    trim_separators(name);
}

bool is_reserved_device_name(const std::string& name)
{
    std::string stem = name.substr(0, name.find('.'));
    for (char& c : stem) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")))
        return stem[3] >= '1' && stem[3] <= '9';
    return stem == "CONIN$" || stem == "CONOUT$";
}

}  // namespace

std::string sanitize_document_name(const std::string& text)
{
    std::string name;
    name.reserve(text.size());
    const auto unsafe = [&name] {
        if (!name.empty() && name.back() != '_') name.push_back('_');
    };
    for (std::size_t at = 0; at < text.size();) {
        const char ch = text[at];
        std::uint32_t code = 0;
        const std::size_t length = decode_sequence(text, at, code);
        if (length > 0) {
            // The C1 controls count as the control bytes below 0x20 do.
            if (code <= 0x9F) {
                unsafe();
            } else if (!is_format_character(code)) {
                name.append(text, at, length);
            }
            at += length;
            continue;
        }
        if (is_unsafe(static_cast<unsigned char>(ch))) {
            unsafe();
        } else if (!(ch == '.' && name.empty())) {
            name.push_back(ch);
        }
        ++at;
    }
    trim_separators(name);
    limit_length(name);
    if (!name.empty() && is_reserved_device_name(name)) {
        name.insert(0, "Doc_");
        limit_length(name);
    }
    return name;
}

}  // namespace TessivoCore
