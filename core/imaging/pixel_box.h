// A rectangle in page pixels, shared by the geometry and cleanup kernels (crop boxes,
// content boxes, boxes carried through a deskew) and converted to and from QRect by the
// page image adapters.
#pragma once

#include <cstdint>

namespace TessivoCore {

struct PixelBox {
    std::int32_t x = 0;       // left column
    std::int32_t y = 0;       // top row
    std::int32_t width = 0;   // columns x .. x+width-1
    std::int32_t height = 0;  // rows y .. y+height-1

    // Kernels skip empty boxes.
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

}  // namespace TessivoCore
