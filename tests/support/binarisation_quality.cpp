/*
 * Turns grey pages into ink and paper and measures such pages. sauvolaBinarise first sums the page
 * into two tables, then takes each window's mean and deviation from four entries per table, so the
 * cost of a pixel does not grow with the window. Its 0 and 255 bytes suit the measures, which
 * count values below 128 as ink; inkFraction leaves that counting to inkIn.
 */
#include "tests/support/binarisation_quality.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace TessivoTest {

std::vector<std::uint8_t> sauvolaBinarise(const std::uint8_t* gray, int width, int height,
                                          int stride, int window, double k)
{
    if (gray == nullptr || width < 1 || height < 1 || stride < width) return {};
    const std::size_t w1 = std::size_t(width) + 1;
    // Row 0 and column 0 stay zero, so windows that touch the top or left edge need no special
    // case.
    std::vector<double> sum(w1 * (std::size_t(height) + 1), 0.0);
    std::vector<double> squares(sum.size(), 0.0);
    for (int y = 0; y < height; ++y) {
        double rowSum = 0, rowSquares = 0;
        for (int x = 0; x < width; ++x) {
            const double v = gray[std::size_t(y) * stride + x];
            rowSum += v;
            rowSquares += v * v;
            const std::size_t at = (std::size_t(y) + 1) * w1 + std::size_t(x) + 1;
            sum[at] = sum[at - w1] + rowSum;
            squares[at] = squares[at - w1] + rowSquares;
        }
    }
    // The window is 2 x half + 1 wide: 25 gives 12 and so 25 pixels, 24 also gives 25, and 1 is
    // raised to 3.
    const int half = std::max(1, window / 2);
    std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height), 255);
    for (int y = 0; y < height; ++y) {
        // The window is clipped at the page edges, with bottom and right exclusive. With half 12,
        // a corner pixel of a large page averages 13 x 13 pixels, which is why n is computed for
        // each pixel.
        const int top = std::max(0, y - half), bottom = std::min(height, y + half + 1);
        for (int x = 0; x < width; ++x) {
            const int left = std::max(0, x - half), right = std::min(width, x + half + 1);
            const auto box = [&](const std::vector<double>& table) {
                return table[std::size_t(bottom) * w1 + right] -
                       table[std::size_t(top) * w1 + right] -
                       table[std::size_t(bottom) * w1 + left] + table[std::size_t(top) * w1 + left];
            };
            const double n = double(bottom - top) * double(right - left);
            const double mean = box(sum) / n;
            // On even paper rounding can make the variance slightly negative, and its root would
            // be NaN.
            const double deviation = std::sqrt(std::max(0.0, box(squares) / n - mean * mean));
            // With k 0.2, blank paper of mean 200 and deviation 0 gets the threshold 160 and stays
            // white; a deviation of 64 raises it to 180.
            const double threshold = mean * (1.0 + k * (deviation / 128.0 - 1.0));
            if (gray[std::size_t(y) * stride + x] < threshold) out[std::size_t(y) * width + x] = 0;
        }
    }
    return out;
}

double inkFraction(const std::vector<std::uint8_t>& page, int width, int height, int marginPercent)
{
    const int mx = width * marginPercent / 100, my = height * marginPercent / 100;
    const long long area = (long long)(width - 2 * mx) * (height - 2 * my);
    if (area <= 0 || page.size() < std::size_t(width) * std::size_t(height)) return 0;
    return double(inkIn(page, width, mx, my, width - mx, height - my)) / double(area);
}

double fMeasure(const std::vector<std::uint8_t>& page, const std::vector<std::uint8_t>& truth)
{
    long long both = 0, found = 0, real = 0;
    // When the sizes differ, the tail of the longer page is ignored.
    for (std::size_t i = 0; i < std::min(page.size(), truth.size()); ++i) {
        const bool ink = page[i] < 128, trueInk = truth[i] < 128;
        found += ink;
        real += trueInk;
        both += ink && trueInk;
    }
    // Also keeps the divisions below from having a zero divisor.
    if (found == 0 || real == 0 || both == 0) return 0;
    const double precision = double(both) / double(found);
    const double recall = double(both) / double(real);
    return 2 * precision * recall / (precision + recall);
}

// Nothing is checked against the page size: the caller must keep the rectangle inside the page. An
// empty rectangle gives 0.
long long inkIn(const std::vector<std::uint8_t>& page, int width, int left, int top, int right,
                int bottom)
{
    long long ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) ink += page[std::size_t(y) * width + x] < 128;
    return ink;
}

}  // namespace TessivoTest
