// The left-to-right pass shared by the scanners that try one pattern at every offset.
#pragma once

#include "core/analysis/pii/pii_span.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace TessivoCore {

// Calls `match_at(offset)` (the end of a match starting there, or 0) at offset 0, then
// right after each match or one byte further when there was none.
template <typename MatchAt>
std::vector<PiiSpan> scan_each_offset(std::string_view text, MatchAt match_at)
{
    std::vector<PiiSpan> spans;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t end = match_at(offset);
        if (end == 0) {
            ++offset;
            continue;
        }
        spans.push_back({offset, end});
        offset = end;
    }
    return spans;
}

}  // namespace TessivoCore
