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

// A byte row padded to 4 bytes, the stride of Qt's own 8-bit images. Page planes reserve
// room for it, so that one can become an image of such rows in place (imageFromGrayBuffer)
// instead of through a second page.
constexpr std::size_t aligned_byte_row(std::size_t width)
{
    return (width + 3) & ~std::size_t{3};
}

template <typename T>
struct ImageBuffer {
    std::vector<T> data;
    int width = 0;
    int height = 0;

    // A zero-filled plane; the empty buffer when the sizes fail the input rule's limits.
    // A byte plane reserves room for aligned_byte_row rows.
    static ImageBuffer zeros(int width, int height)
    {
        ImageBuffer buffer;
        if (width < 1 || height < 1 || std::int64_t{width} * height > kMaxPlanePixels)
            return buffer;
        if constexpr (sizeof(T) == 1)
            buffer.data.reserve(aligned_byte_row(static_cast<std::size_t>(width)) *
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
