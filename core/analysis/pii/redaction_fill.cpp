#include "core/analysis/pii/redaction_fill.h"

#include <algorithm>
#include <cstring>

namespace TessivoCore {
namespace {

constexpr std::int64_t kMaxPixels = 268435456;

}  // namespace

void clear_gray_rect(std::uint8_t* buffer, int width, int height, int stride, const PiiBox& box)
{
    if (buffer == nullptr || width < 1 || height < 1) return;
    if (stride != 0 && stride < width) return;
    if (std::int64_t(width) * height > kMaxPixels) return;
    if (box.width < 1 || box.height < 1) return;

    // Notes: (1) the start is clamped to the plane's far edge, not to its last pixel, so a
    // box lying wholly right of or below the plane clears nothing instead of the last
    // column or row.
    const std::int64_t left = std::clamp<std::int64_t>(box.x, 0, width);
    const std::int64_t right = std::clamp<std::int64_t>(std::int64_t(box.x) + box.width, 0, width);
    const std::int64_t top = std::clamp<std::int64_t>(box.y, 0, height);
    const std::int64_t bottom =
        std::clamp<std::int64_t>(std::int64_t(box.y) + box.height, 0, height);
    if (left >= right || top >= bottom) return;

    const std::int64_t rowBytes = stride > 0 ? stride : width;
    for (std::int64_t row = top; row < bottom; ++row)
        std::memset(buffer + row * rowBytes + left, 0, static_cast<std::size_t>(right - left));
}

}  // namespace TessivoCore
