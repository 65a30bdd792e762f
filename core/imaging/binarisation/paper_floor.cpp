#include "core/imaging/binarisation/paper_floor.h"

#include <algorithm>
#include <cstddef>

namespace TessivoCore {
namespace {

template <typename T>
bool covers(const ImageBuffer<T>& plane, int width, int height)
{
    return plane.width == width && plane.height == height;
}

// Minimum and maximum of `row` over [x - radius, x + radius] (clipped), into lo and hi; one
// shifted pass per offset, so that the loops vectorise.
void row_extremes(const std::uint8_t* row, int width, int radius, std::uint8_t* lo,
                  std::uint8_t* hi)
{
    std::copy_n(row, width, lo);
    std::copy_n(row, width, hi);
    for (int k = 1; k <= std::min(radius, width - 1); ++k) {
        for (int x = 0; x + k < width; ++x) {
            lo[x] = std::min(lo[x], row[x + k]);
            hi[x] = std::max(hi[x], row[x + k]);
        }
        for (int x = k; x < width; ++x) {
            lo[x] = std::min(lo[x], row[x - k]);
            hi[x] = std::max(hi[x], row[x - k]);
        }
    }
}

}  // namespace

void clear_flat_windows(GrayView smoothed, int radius, ImageView<std::int32_t> response,
                        EdgePlanes& edges, std::vector<std::uint8_t>& rows)
{
    const int width = smoothed.width;
    const int height = smoothed.height;
    if (!smoothed.acceptable() || radius < 1 || response.data == nullptr ||
        response.width != width || response.height != height)
        return;
    const bool maskPlanes = edges.mode == 1;
    if (maskPlanes ? !covers(edges.strength, width, height) || !covers(edges.codes, width, height)
                   : !covers(edges.gx, width, height) || !covers(edges.gy, width, height) ||
                         !covers(edges.gAnti, width, height) || !covers(edges.gDiag, width, height))
        return;

    // A ring of 2 x radius + 1 rows of horizontal extremes (row y at slot y mod span), then
    // the window's extremes of one row.
    const int span = 2 * radius + 1;
    const std::size_t w = static_cast<std::size_t>(width);
    rows.resize((2 * static_cast<std::size_t>(span) + 2) * w);
    std::uint8_t* low = rows.data() + 2 * static_cast<std::size_t>(span) * w;
    std::uint8_t* high = low + w;
    const auto lo = [&](int y) { return rows.data() + static_cast<std::size_t>(y % span) * w; };
    const auto hi = [&](int y) {
        return rows.data() +
               (static_cast<std::size_t>(span) + static_cast<std::size_t>(y % span)) * w;
    };
    for (int y = 0; y < std::min(height, radius); ++y)
        row_extremes(smoothed.row(y), width, radius, lo(y), hi(y));
    for (int y = 0; y < height; ++y) {
        const int next = y + radius;
        if (next < height) row_extremes(smoothed.row(next), width, radius, lo(next), hi(next));
        const int top = std::max(0, y - radius);
        const int bottom = std::min(height - 1, y + radius);
        const std::size_t at = static_cast<std::size_t>(y) * w;
        std::int32_t* tone = response.data + static_cast<std::size_t>(y) * response.row_pitch();
        std::copy_n(lo(top), width, low);
        std::copy_n(hi(top), width, high);
        for (int r = top + 1; r <= bottom; ++r) {
            const std::uint8_t* a = lo(r);
            const std::uint8_t* b = hi(r);
            for (int x = 0; x < width; ++x) {
                low[x] = std::min(low[x], a[x]);
                high[x] = std::max(high[x], b[x]);
            }
        }
        for (int x = 0; x < width; ++x) {
            if (high[x] - low[x] >= kPaperContrastFloor) continue;
            tone[x] = 0;
            const std::size_t i = at + static_cast<std::size_t>(x);
            if (maskPlanes) {
                edges.strength.data[i] = 0;
                edges.codes.data[i] = 0;
            } else {
                edges.gx.data[i] = 0;
                edges.gy.data[i] = 0;
                edges.gAnti.data[i] = 0;
                edges.gDiag.data[i] = 0;
            }
        }
    }
}

}  // namespace TessivoCore
