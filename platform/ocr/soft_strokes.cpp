#include "platform/ocr/soft_strokes.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace TessivoCore {
namespace {

// Weights in 256ths: a byte times them fits 16 bits, so both passes run on wide vectors of
// 16-bit sums.
constexpr int kWeightScale = 256;

// Integer weights of a Gaussian, centre first, whose full two-sided sum is kWeightScale
// (the centre takes the rounding, so paper stays exactly 255). Up to kWidestSoftening the
// rounding is smaller than the centre weight, which thus stays positive.
constexpr double kWidestSoftening = 4.0;

std::vector<std::uint16_t> gaussian_weights(double sigma)
{
    const int radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
    std::vector<double> shape(static_cast<std::size_t>(radius) + 1);
    double sum = 0.0;
    for (int i = 0; i <= radius; ++i) {
        shape[std::size_t(i)] = std::exp(-0.5 * i * i / (sigma * sigma));
        sum += i == 0 ? shape[0] : 2.0 * shape[std::size_t(i)];
    }
    std::vector<std::uint16_t> weights(shape.size());
    int sides = 0;
    for (int i = 1; i <= radius; ++i) {
        weights[std::size_t(i)] =
            static_cast<std::uint16_t>(std::lround(shape[std::size_t(i)] / sum * kWeightScale));
        sides += 2 * weights[std::size_t(i)];
    }
    weights[0] = static_cast<std::uint16_t>(kWeightScale - sides);
    return weights;
}

// sums[x] = the weighted sum of `centre` and the rows i apart on either side (before[i],
// after[i]), for `count` values. Our own passes rather than Leptonica's convolution: these
// run on 16-bit vectors and skip paper, 20 ms an A4 page against its 400 ms.
void blur(std::uint16_t* sums, int count, const std::vector<std::uint16_t>& weights,
          const std::uint8_t* const* before, const std::uint8_t* centre,
          const std::uint8_t* const* after)
{
    for (int x = 0; x < count; ++x) sums[x] = static_cast<std::uint16_t>(weights[0] * centre[x]);
    for (std::size_t i = 1; i < weights.size(); ++i) {
        const std::uint16_t weight = weights[i];
        const std::uint8_t* a = before[i];
        const std::uint8_t* b = after[i];
        for (int x = 0; x < count; ++x)
            sums[x] = static_cast<std::uint16_t>(sums[x] + weight * (a[x] + b[x]));
    }
}

// The width of the page's typical upright stroke: the most frequent length of the ink runs
// along every fourth row, among runs of 2 to kLongestStem pixels (single pixels are specks
// and stair steps, longer runs are rules and bars). 0 when the page has no such run.
constexpr int kLongestStem = 24;

int typical_stem_width(Pix* page)
{
    const int width = pixGetWidth(page), height = pixGetHeight(page);
    const l_uint32* bits = pixGetData(page);
    const int bitWords = pixGetWpl(page);
    std::vector<long> runs(kLongestStem + 1, 0);
    for (int y = 0; y < height; y += 4) {
        const l_uint32* line = bits + std::size_t(y) * std::size_t(bitWords);
        int run = 0;
        for (int x = 0; x <= width; ++x) {
            if (x < width && GET_DATA_BIT(line, x)) {
                ++run;
                continue;
            }
            if (run >= 2 && run <= kLongestStem) ++runs[std::size_t(run)];
            run = 0;
        }
    }
    const auto most = std::max_element(runs.begin() + 2, runs.end());
    return *most > 0 ? static_cast<int>(most - runs.begin()) : 0;
}

std::uint8_t to_byte(std::uint16_t sum)
{
    return static_cast<std::uint8_t>((sum + kWeightScale / 2) >> 8);
}

}  // namespace

Pix* copy_with_soft_strokes(Pix* page)
{
    if (page == nullptr || pixGetDepth(page) != 1) return nullptr;
    if (typical_stem_width(page) < kSoftStrokeThinnestStem) return nullptr;
    const int width = pixGetWidth(page), height = pixGetHeight(page);
    // A resolution no scanner has (a damaged or made-up header) counts as 300 dpi: it would
    // otherwise set the blur's reach.
    const int stated = pixGetXRes(page);
    const int dpi = stated >= 50 && stated <= 2400 ? stated : 300;
    const std::vector<std::uint16_t> weights =
        gaussian_weights(std::min(kSoftStrokeSigmaAt300Dpi * dpi / 300.0, kWidestSoftening));
    const int radius = static_cast<int>(weights.size()) - 1;
    const std::size_t rowBytes = static_cast<std::size_t>(width);
    Pix* soft = pixCreate(width, height, 8);
    if (soft == nullptr) return nullptr;
    pixCopyResolution(soft, page);

    // Rows blurred along their length, the last 2 x radius + 1 of them in a ring; a row
    // without ink is paper and needs no blur (most rows of a page are such). The page's
    // edge pixels stand in for what lies beyond it.
    const l_uint32* bits = pixGetData(page);
    const int bitWords = pixGetWpl(page);
    const std::size_t ringRows = 2 * static_cast<std::size_t>(radius) + 1;
    std::vector<std::uint8_t> ring(ringRows * rowBytes);
    const std::vector<std::uint8_t> paper(rowBytes, 255);
    std::vector<const std::uint8_t*> blurred(static_cast<std::size_t>(height), paper.data());
    std::vector<std::uint8_t> bitRow(rowBytes + 2 * static_cast<std::size_t>(radius));
    std::vector<std::uint16_t> sums(rowBytes);
    std::vector<const std::uint8_t*> before(weights.size()), after(weights.size());
    int lastInked = -1;
    const auto blur_row = [&](int y) {
        const l_uint32* line = bits + std::size_t(y) * std::size_t(bitWords);
        bool inked = false;
        for (int word = 0; word < bitWords && !inked; ++word) inked = line[word] != 0;
        if (!inked) return;
        lastInked = y;
        for (int x = -radius; x < width + radius; ++x)
            bitRow[std::size_t(x + radius)] =
                GET_DATA_BIT(line, std::clamp(x, 0, width - 1)) ? 0 : 255;
        const std::uint8_t* centre = bitRow.data() + radius;
        for (int i = 1; i <= radius; ++i) {
            before[std::size_t(i)] = centre - i;
            after[std::size_t(i)] = centre + i;
        }
        blur(sums.data(), width, weights, before.data(), centre, after.data());
        std::uint8_t* out = ring.data() + (std::size_t(y) % ringRows) * rowBytes;
        for (int x = 0; x < width; ++x) out[x] = to_byte(sums[std::size_t(x)]);
        blurred[std::size_t(y)] = out;
    };

    // Down the columns, into the grey page.
    l_uint32* grey = pixGetData(soft);
    const int greyWords = pixGetWpl(soft);
    const auto row_at = [&](int y) { return blurred[std::size_t(std::clamp(y, 0, height - 1))]; };
    int ready = 0;  // rows blurred along so far
    for (int y = 0; y < height; ++y) {
        for (; ready <= std::min(y + radius, height - 1); ++ready) {
            if (ready >= static_cast<int>(ringRows))
                blurred[std::size_t(ready) - ringRows] = paper.data();  // its slot is reused
            blur_row(ready);
        }
        l_uint32* line = grey + std::size_t(y) * std::size_t(greyWords);
        if (lastInked < y - radius) {
            std::fill(line, line + greyWords, ~l_uint32(0));
            continue;
        }
        for (int i = 1; i <= radius; ++i) {
            before[std::size_t(i)] = row_at(y - i);
            after[std::size_t(i)] = row_at(y + i);
        }
        blur(sums.data(), width, weights, before.data(), row_at(y), after.data());
        for (int x = 0; x < width; ++x) SET_DATA_BYTE(line, x, to_byte(sums[std::size_t(x)]));
    }
    return soft;
}

}  // namespace TessivoCore
