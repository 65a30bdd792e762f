#include "core/imaging/binarisation/paper_floor.h"

#include "core/imaging/binarisation/engine_dpi.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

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

// The steepest step from each pixel of `row` to its right and lower neighbours (`below` is
// null on the last row), then its maximum over [x - radius, x + radius], into `steep`;
// `step` is scratch.
void row_steepness(const std::uint8_t* row, const std::uint8_t* below, int width, int radius,
                   std::uint8_t* step, std::uint8_t* steep)
{
    for (int x = 0; x < width; ++x) {
        const int right = x + 1 < width ? std::abs(row[x + 1] - row[x]) : 0;
        const int down = below ? std::abs(below[x] - row[x]) : 0;
        step[x] = static_cast<std::uint8_t>(std::max(right, down));
    }
    std::copy_n(step, width, steep);
    for (int k = 1; k <= std::min(radius, width - 1); ++k) {
        for (int x = 0; x + k < width; ++x) steep[x] = std::max(steep[x], step[x + k]);
        for (int x = k; x < width; ++x) steep[x] = std::max(steep[x], step[x - k]);
    }
}

}  // namespace

int paper_floor_step(int dpi)
{
    return std::max(1, kPaperStepPerInch / engine_dpi(dpi));
}

void clear_flat_windows(GrayView smoothed, int radius, int minStep,
                        ImageView<std::int32_t> response, EdgePlanes& edges,
                        std::vector<std::uint8_t>& rows)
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

    // Rings of 2 x radius + 1 rows of horizontal extremes and steepest steps (row y at slot
    // y mod span), then the window's extremes and steepest step of one row.
    const int span = 2 * radius + 1;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t ring = static_cast<std::size_t>(span) * w;
    rows.resize(3 * ring + 4 * w);
    std::uint8_t* low = rows.data() + 3 * ring;
    std::uint8_t* high = low + w;
    std::uint8_t* steepest = high + w;
    std::uint8_t* step = steepest + w;
    const auto slot = [&](int plane, int y) {
        return rows.data() + static_cast<std::size_t>(plane) * ring +
               static_cast<std::size_t>(y % span) * w;
    };
    const auto lo = [&](int y) { return slot(0, y); };
    const auto hi = [&](int y) { return slot(1, y); };
    const auto steep = [&](int y) { return slot(2, y); };
    const auto measure = [&](int y) {
        row_extremes(smoothed.row(y), width, radius, lo(y), hi(y));
        row_steepness(smoothed.row(y), y + 1 < height ? smoothed.row(y + 1) : nullptr, width,
                      radius, step, steep(y));
    };
    for (int y = 0; y < std::min(height, radius); ++y) measure(y);
    for (int y = 0; y < height; ++y) {
        const int next = y + radius;
        if (next < height) measure(next);
        const int top = std::max(0, y - radius);
        const int bottom = std::min(height - 1, y + radius);
        const std::size_t at = static_cast<std::size_t>(y) * w;
        std::int32_t* tone = response.data + static_cast<std::size_t>(y) * response.row_pitch();
        std::copy_n(lo(top), width, low);
        std::copy_n(hi(top), width, high);
        std::copy_n(steep(top), width, steepest);
        for (int r = top + 1; r <= bottom; ++r) {
            const std::uint8_t* a = lo(r);
            const std::uint8_t* b = hi(r);
            const std::uint8_t* c = steep(r);
            for (int x = 0; x < width; ++x) {
                low[x] = std::min(low[x], a[x]);
                high[x] = std::max(high[x], b[x]);
                steepest[x] = std::max(steepest[x], c[x]);
            }
        }
        for (int x = 0; x < width; ++x) {
            if (high[x] - low[x] >= kPaperContrastFloor && steepest[x] >= minStep) continue;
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
