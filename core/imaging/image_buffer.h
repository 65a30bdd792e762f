// Owning packed planes (stride = width): what kernels return.
//
// The empty buffer (no elements, width and height 0) is the failure result of every
// kernel that returns a plane.
#pragma once

#include "core/imaging/image_view.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TessivoCore {

template <typename T>
struct ImageBuffer {
    std::vector<T> data;
    int width = 0;
    int height = 0;

    // A zero-filled plane; the empty buffer when the sizes fail the input rule's limits.
    // A byte plane reserves room for rows padded to 4 bytes, so that it can become an image
    // of aligned rows in place (imageFromGrayBuffer) instead of through a second page.
    static ImageBuffer zeros(int width, int height)
    {
        ImageBuffer buffer;
        if (width < 1 || height < 1 || std::int64_t{width} * height > kMaxPlanePixels)
            return buffer;
        if constexpr (sizeof(T) == 1)
            buffer.data.reserve(static_cast<std::size_t>((width + 3) & ~3) *
                                static_cast<std::size_t>(height));
        buffer.data.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), T{});
        buffer.width = width;
        buffer.height = height;
        return buffer;
    }

    bool empty() const { return width <= 0 || height <= 0 || data.empty(); }
    ImageView<const T> view() const { return {data.data(), width, height, width}; }
    ImageView<T> mutable_view() { return {data.data(), width, height, width}; }
};

using GrayBuffer = ImageBuffer<std::uint8_t>;

}  // namespace TessivoCore
