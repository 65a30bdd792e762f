#include "core/imaging/geometry_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace TessivoCore {

GrayBuffer copy_gray_plane(GrayView plane)
{
    if (!plane.acceptable()) return {};
    GrayBuffer out = GrayBuffer::zeros(plane.width, plane.height);
    for (int y = 0; y < plane.height; ++y)
        std::memcpy(out.mutable_view().row(y), plane.row(y), static_cast<std::size_t>(plane.width));
    return out;
}

GrayBuffer downscale_gray(GrayView plane)
{
    if (!plane.acceptable()) return {};
    const int width = plane.width;
    const int height = plane.height;
    if (width <= kAnalysisSide && height <= kAnalysisSide) return copy_gray_plane(plane);

    const double scale = double{kAnalysisSide} / std::max(width, height);
    const int outWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int outHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    GrayBuffer out = GrayBuffer::zeros(outWidth, outHeight);

    // Source spans [begin, end) of each output column and row; every span holds at least
    // one source line because the output is never larger than the source.
    auto spans = [](int outSize, int inSize) {
        std::vector<std::pair<int, int>> result(static_cast<std::size_t>(outSize));
        for (int o = 0; o < outSize; ++o) {
            const int begin = static_cast<int>(std::int64_t{o} * inSize / outSize);
            const int next = static_cast<int>(std::int64_t{o + 1} * inSize / outSize);
            result[static_cast<std::size_t>(o)] = {begin, std::min(inSize, std::max(begin + 1, next))};
        }
        return result;
    };
    const auto columns = spans(outWidth, width);
    const auto rows = spans(outHeight, height);

    std::vector<std::uint64_t> sums(static_cast<std::size_t>(outWidth));
    for (int oy = 0; oy < outHeight; ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        const auto [rowBegin, rowEnd] = rows[static_cast<std::size_t>(oy)];
        for (int y = rowBegin; y < rowEnd; ++y) {
            const std::uint8_t* src = plane.row(y);
            for (int ox = 0; ox < outWidth; ++ox) {
                const auto [colBegin, colEnd] = columns[static_cast<std::size_t>(ox)];
                std::uint64_t sum = 0;
                for (int x = colBegin; x < colEnd; ++x) sum += src[x];
                sums[static_cast<std::size_t>(ox)] += sum;
            }
        }
        std::uint8_t* dst = out.mutable_view().row(oy);
        for (int ox = 0; ox < outWidth; ++ox) {
            const auto [colBegin, colEnd] = columns[static_cast<std::size_t>(ox)];
            const std::uint64_t n = std::uint64_t(colEnd - colBegin) * std::uint64_t(rowEnd - rowBegin);
            dst[ox] = n == 0 ? 255 : static_cast<std::uint8_t>((sums[static_cast<std::size_t>(ox)] + n / 2) / n);
        }
    }
    return out;
}

namespace {

// Quarter turn through square tiles, so that neither the reads nor the writes walk a whole
// column of a large page between two cache lines. `clockwise` selects D(h-1-y, x) = S(x, y)
// or D(y, w-1-x) = S(x, y).
GrayBuffer rotate_quarter(GrayView plane, bool clockwise)
{
    if (!plane.acceptable()) return {};
    constexpr int kTile = 64;
    const int w = plane.width;
    const int h = plane.height;
    GrayBuffer out = GrayBuffer::zeros(h, w);
    const MutableGrayView dst = out.mutable_view();
    for (int ty = 0; ty < h; ty += kTile) {
        const int yEnd = std::min(h, ty + kTile);
        for (int tx = 0; tx < w; tx += kTile) {
            const int xEnd = std::min(w, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                const std::uint8_t* src = plane.row(y);
                if (clockwise) {
                    for (int x = tx; x < xEnd; ++x) dst.row(x)[h - 1 - y] = src[x];
                } else {
                    for (int x = tx; x < xEnd; ++x) dst.row(w - 1 - x)[y] = src[x];
                }
            }
        }
    }
    return out;
}

}  // namespace

GrayBuffer rotate_gray_cw(GrayView plane)
{
    return rotate_quarter(plane, true);
}

GrayBuffer rotate_gray_ccw(GrayView plane)
{
    return rotate_quarter(plane, false);
}

GrayBuffer rotate_gray_180(GrayView plane)
{
    if (!plane.acceptable()) return {};
    const int w = plane.width;
    const int h = plane.height;
    GrayBuffer out = GrayBuffer::zeros(w, h);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = plane.row(y);
        std::reverse_copy(src, src + w, out.mutable_view().row(h - 1 - y));
    }
    return out;
}

GrayBuffer crop_gray(GrayView plane, PixelBox box)
{
    if (box.empty() || !plane.acceptable()) return {};
    const int x0 = std::clamp(box.x, 0, plane.width - 1);
    const int y0 = std::clamp(box.y, 0, plane.height - 1);
    const int x1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{box.x} + box.width, x0 + 1, plane.width));
    const int y1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{box.y} + box.height, y0 + 1, plane.height));
    GrayBuffer out = GrayBuffer::zeros(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        std::memcpy(out.mutable_view().row(y - y0), plane.row(y) + x0, static_cast<std::size_t>(x1 - x0));
    return out;
}

}  // namespace TessivoCore
