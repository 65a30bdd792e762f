// Non-owning views of pixel planes and the input rule every kernel shares.
//
// ImageView<T> points at caller-owned rows of elements of type T (const for read-only
// views). GrayView is the common case: 8-bit gray, 0 black, 255 white. Views never own
// memory; the plane they point at must outlive them. Used by every core kernel and by
// the adapters that wrap application page images.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TessivoCore {

// Planes above this many pixels are refused by every kernel (16384 x 16384).
inline constexpr std::int64_t kMaxPlanePixels = 268435456;

// The common input rule: non-null data, width and height at least 1, a stride of 0
// (meaning width) or at least the width, and at most kMaxPlanePixels pixels.
// The pixel product is taken in 64 bits, so no size pair can wrap past the limit.
inline bool is_acceptable_plane(const void* data, int width, int height, int stride)
{
    if (data == nullptr || width < 1 || height < 1) return false;
    if (stride != 0 && stride < width) return false;
    return std::int64_t{width} * std::int64_t{height} <= kMaxPlanePixels;
}

template <typename T>
struct ImageView {
    T* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // elements from one row to the next; 0 means width

    // Distance between rows in elements; the caller has checked the plane.
    std::ptrdiff_t row_pitch() const { return stride > width ? stride : width; }
    T* row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * row_pitch(); }
    bool acceptable() const { return is_acceptable_plane(data, width, height, stride); }
    // The same plane for reading only.
    ImageView<const T> read_only() const { return {data, width, height, stride}; }
};

using GrayView = ImageView<const std::uint8_t>;
using MutableGrayView = ImageView<std::uint8_t>;

}  // namespace TessivoCore
