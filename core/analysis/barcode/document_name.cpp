#include "core/analysis/barcode/document_name.h"

#include <cstddef>

namespace TessivoCore {
namespace {

constexpr std::size_t kMaxNameBytes = 64;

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
    for (const char ch : text) {
        if (is_unsafe(static_cast<unsigned char>(ch))) {
            if (!name.empty() && name.back() != '_') name.push_back('_');
        } else if (!(ch == '.' && name.empty())) {
            name.push_back(ch);
        }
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
