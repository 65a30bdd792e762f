// Whether a value is labelled: the word just before it names what it is ("SSN 078051120",
// "Tel: 5551234567"). Shared by the scanners that accept bare digits only after a label.
#pragma once

#include "core/analysis/pii/utf8_text_classes.h"

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace TessivoCore {

// True when the text before `offset` ends in one of `labels` (lower-case ASCII, compared
// case-insensitively) that starts a word, followed by at most three of " :.#" between it and
// `offset`.
inline bool labelled_at(std::string_view text, std::size_t offset,
                        std::initializer_list<std::string_view> labels)
{
    std::size_t end = offset;
    while (end > 0 && offset - end < 3 &&
           std::string_view(" :.#").find(text[end - 1]) != std::string_view::npos)
        --end;
    for (std::string_view label : labels) {
        if (end < label.size()) continue;
        const std::size_t start = end - label.size();
        bool same = true;
        for (std::size_t i = 0; i < label.size() && same; ++i) {
            const char c = text[start + i];
            same = (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) == label[i];
        }
        if (same && !is_word_char_before(text, start)) return true;
    }
    return false;
}

}  // namespace TessivoCore
