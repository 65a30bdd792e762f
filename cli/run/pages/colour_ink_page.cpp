#include "cli/run/pages/colour_ink_page.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Tessivo {
namespace {

constexpr int kNoiseLevels = 24;  // differences up to this are paper
constexpr int kInkLevels = 96;    // differences from this on are full ink

using Rgb = std::array<int, 3>;

int colourBin(const uchar* pixel)
{
    return ((pixel[0] >> 4) << 8) | ((pixel[1] >> 4) << 4) | (pixel[2] >> 4);
}

// The mean colour of the most common bin among the pixels of [x0, x1) x [y0, y1).
Rgb paperColour(const QImage& rgb, int x0, int x1, int y0, int y1, std::vector<int>& histogram)
{
    std::fill(histogram.begin(), histogram.end(), 0);
    for (int y = y0; y < y1; ++y) {
        const uchar* row = rgb.constScanLine(y);
        for (int x = x0; x < x1; ++x) ++histogram[std::size_t(colourBin(row + 3 * x))];
    }
    const int mode = int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    std::array<std::int64_t, 3> sum{};
    std::int64_t count = 0;
    for (int y = y0; y < y1; ++y) {
        const uchar* row = rgb.constScanLine(y);
        for (int x = x0; x < x1; ++x) {
            const uchar* pixel = row + 3 * x;
            if (colourBin(pixel) != mode) continue;
            for (int c = 0; c < 3; ++c) sum[std::size_t(c)] += pixel[c];
            ++count;
        }
    }
    Rgb paper{255, 255, 255};
    if (count > 0)
        for (int c = 0; c < 3; ++c) paper[std::size_t(c)] = int(sum[std::size_t(c)] / count);
    return paper;
}

uchar inkLevel(const uchar* pixel, const Rgb& paper)
{
    int difference = 0;
    for (int c = 0; c < 3; ++c)
        difference = std::max(difference, std::abs(int(pixel[c]) - paper[std::size_t(c)]));
    if (difference <= kNoiseLevels) return 255;
    if (difference >= kInkLevels) return 0;
    return uchar(255 - (difference - kNoiseLevels) * 255 / (kInkLevels - kNoiseLevels));
}

}  // namespace

QImage colourInkPage(const QImage& colour, QSize pageSize, int dpi)
{
    if (colour.isNull() || pageSize.isEmpty()) return QImage();
    QImage rgb = colour.size() == pageSize
                     ? colour.convertToFormat(QImage::Format_RGB888)
                     : colour.scaled(pageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    QImage ink(pageSize, QImage::Format_Grayscale8);
    if (rgb.isNull() || ink.isNull()) return QImage();
    const int width = pageSize.width();
    const int height = pageSize.height();
    const int tile = std::max(16, dpi / 3);
    std::vector<int> histogram(4096);
    for (int ty = 0; ty < height; ty += tile) {
        const int tyEnd = std::min(height, ty + tile);
        for (int tx = 0; tx < width; tx += tile) {
            const int txEnd = std::min(width, tx + tile);
            const Rgb paper = paperColour(
                rgb, std::max(0, tx - tile / 2), std::min(width, txEnd + tile / 2),
                std::max(0, ty - tile / 2), std::min(height, tyEnd + tile / 2), histogram);
            for (int y = ty; y < tyEnd; ++y) {
                const uchar* in = rgb.constScanLine(y);
                uchar* out = ink.scanLine(y);
                for (int x = tx; x < txEnd; ++x) out[x] = inkLevel(in + 3 * x, paper);
            }
        }
    }
    return ink;
}

}  // namespace Tessivo
