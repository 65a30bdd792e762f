#include "core/recognition/page_conditioning.h"

#include "core/recognition/gray_resize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace TessivoCore {
namespace {

constexpr std::int64_t kSampleBudget = 1000000;
constexpr double kPixelBudget = 120000000.0;

bool within_range(int dpi)
{
    return dpi >= 50 && dpi <= 2400;
}

// Separable [p, 1, p] / (1 + 2p) with p = e^-1.1834321 (sigma 0.65); edge pixels repeat.
// Notes 1: the horizontal pass keeps only the three rows the vertical pass reads, so the
// page is softened in place with a few rows of floats instead of a float plane (35 MB for
// an A4 page at 300 dpi); row y is written once row y + 1 has been read.
void soften(GrayBuffer& image)
{
    const int W = image.width, H = image.height;
    const float p = std::exp(-1.1834321f);
    const float side = p / (1.0f + 2.0f * p), centre = 1.0f / (1.0f + 2.0f * p);
    std::vector<float> rows(3 * static_cast<std::size_t>(W));
    const auto across = [&](int y) {
        return rows.data() + static_cast<std::size_t>(y % 3) * static_cast<std::size_t>(W);
    };
    const auto smooth_across = [&](int y) {
        const std::uint8_t* row = image.data.data() + static_cast<std::size_t>(y) * W;
        float* out = across(y);
        for (int x = 0; x < W; ++x) {
            const float left = row[x > 0 ? x - 1 : x], right = row[x + 1 < W ? x + 1 : x];
            out[x] = side * left + centre * row[x] + side * right;
        }
    };
    smooth_across(0);
    for (int y = 0; y < H; ++y) {
        if (y + 1 < H) smooth_across(y + 1);
        const float* up = across(y > 0 ? y - 1 : y);
        const float* mid = across(y);
        const float* down = across(y + 1 < H ? y + 1 : y);
        std::uint8_t* out = image.data.data() + static_cast<std::size_t>(y) * W;
        for (int x = 0; x < W; ++x) {
            const float value = side * up[x] + centre * mid[x] + side * down[x] + 0.5f;
            out[x] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
        }
    }
}

GrayBuffer packed_copy(const GrayView& page)
{
    GrayBuffer copy = GrayBuffer::zeros(page.width, page.height);
    if (copy.empty()) return copy;
    for (int y = 0; y < page.height; ++y)
        std::copy_n(page.row(y), page.width,
                    copy.data.data() + static_cast<std::size_t>(y) * page.width);
    return copy;
}

}  // namespace

IcrPreparedPage prepare_detector_input(const GrayView& page, int dpiX, int dpiY)
{
    IcrPreparedPage prepared;
    prepared.view = page;
    if (page.data == nullptr || page.width < 1 || page.height < 1) return prepared;

    const std::int64_t area = std::int64_t{page.width} * page.height;
    std::int64_t step = 1;
    if (area > kSampleBudget) {
        step = 2;
        while (area / (step * step) > kSampleBudget) ++step;
    }
    std::int64_t visited = 0, extreme = 0;
    for (std::int64_t y = 0; y < page.height; y += step) {
        const std::uint8_t* row = page.row(static_cast<int>(y));
        for (std::int64_t x = 0; x < page.width; x += step) {
            ++visited;
            if (row[x] <= 2 || row[x] >= 253) ++extreme;
        }
    }
    prepared.extremeShare =
        visited > 0 ? static_cast<double>(extreme) / static_cast<double>(visited) : 0.0;
    prepared.bitonal = prepared.extremeShare >= 0.98;
    if (!prepared.bitonal) return prepared;

    const double dx = within_range(dpiX) ? dpiX : 300.0;
    const double dy = dpiY > 0 && within_range(dpiY) ? dpiY : dx;
    double sx = 1.0, sy = 1.0;
    if (std::min(dx, dy) < 200.0 || std::max(dx, dy) / std::min(dx, dy) > 1.15) {
        sx = std::max(300.0 / dx, 1.0);
        sy = std::max(300.0 / dy, 1.0);
    }
    const double pixels = sx * sy * static_cast<double>(area);
    if (pixels > kPixelBudget) {
        const double shrink = std::sqrt(kPixelBudget / pixels);
        sx = std::max(sx * shrink, 1.0);
        sy = std::max(sy * shrink, 1.0);
    }
    const int W = std::max(1, static_cast<int>(std::lround(sx * page.width)));
    const int H = std::max(1, static_cast<int>(std::lround(sy * page.height)));
    if (W != page.width || H != page.height) {
        prepared.pixels = resize_gray(page, W, H);
        prepared.resized = true;
    } else {
        prepared.pixels = packed_copy(page);
    }
    if (prepared.pixels.empty() ||
        prepared.pixels.data.size() < static_cast<std::size_t>(W) * static_cast<std::size_t>(H))
        return prepared;
    soften(prepared.pixels);
    prepared.scaleX = static_cast<float>(W) / static_cast<float>(page.width);
    prepared.scaleY = static_cast<float>(H) / static_cast<float>(page.height);
    prepared.view = GrayView{prepared.pixels.data.data(), W, H, W};
    return prepared;
}

}  // namespace TessivoCore
