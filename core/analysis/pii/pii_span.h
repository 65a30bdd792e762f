// The byte range of one finding in a page text: what each personal-data scanner returns.
#pragma once

#include <cstddef>

namespace TessivoCore {

struct PiiSpan {
    std::size_t start = 0;  // byte offset of the first matched byte
    std::size_t end = 0;    // byte offset after the last matched byte

    bool operator==(const PiiSpan&) const = default;
};

}  // namespace TessivoCore
