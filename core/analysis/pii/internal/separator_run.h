// The separator runs between the digit groups of identifiers, shared by the SSN/EIN, card
// and phone scanners; each scanner decides which runs it accepts.
#pragma once

#include <cstddef>
#include <string_view>

namespace TessivoCore {

struct SeparatorRun {
    std::size_t length = 0;  // 0..3 bytes; 0 means no separator
    int spaces = 0;
    int hyphens = 0;
    int dots = 0;
};

// Reads at most three separator characters from `offset`: spaces and hyphens, and dots
// when `withDots` is set. Reading stops after the third, so a fourth separator is left for
// the digit test that follows to reject.
inline SeparatorRun read_separator_run(std::string_view text, std::size_t offset, bool withDots)
{
    SeparatorRun run;
    while (run.length < 3 && offset + run.length < text.size()) {
        const char c = text[offset + run.length];
        if (c == ' ') {
            ++run.spaces;
        } else if (c == '-') {
            ++run.hyphens;
        } else if (c == '.' && withDots) {
            ++run.dots;
        } else {
            break;
        }
        ++run.length;
    }
    return run;
}

// True when `count` ASCII digits start at `offset`, all inside the text.
inline bool digits_at(std::string_view text, std::size_t offset, std::size_t count)
{
    if (offset > text.size() || text.size() - offset < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (text[offset + i] < '0' || text[offset + i] > '9') return false;
    }
    return true;
}

}  // namespace TessivoCore
