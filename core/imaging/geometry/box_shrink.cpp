#include "core/imaging/geometry/box_shrink.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TessivoCore {
namespace {

// The source pixels [first, last] one target pixel covers, and the covered fractions of
// the two end pixels (the only partial ones).
struct Cover {
    int first = 0;
    int last = 0;
    double firstWeight = 1.0;
    double lastWeight = 1.0;
};

std::vector<Cover> covers(int targetSize, int sourceSize)
{
    const double step = double(sourceSize) / targetSize;
    std::vector<Cover> result(static_cast<std::size_t>(targetSize));
    for (int t = 0; t < targetSize; ++t) {
        const double begin = t * step;
        const double end = std::min(double(sourceSize), (t + 1) * step);
        Cover& cover = result[static_cast<std::size_t>(t)];
        cover.first = std::min(sourceSize - 1, static_cast<int>(begin));
        cover.last = std::clamp(static_cast<int>(std::ceil(end)) - 1, cover.first, sourceSize - 1);
        if (cover.first == cover.last) {
            cover.firstWeight = end - begin;
            continue;
        }
        cover.firstWeight = cover.first + 1 - begin;
        cover.lastWeight = end - cover.last;
    }
    return result;
}

double covered_sum(const std::uint8_t* row, const Cover& cover)
{
    if (cover.first == cover.last) return cover.firstWeight * row[cover.first];
    double sum = cover.firstWeight * row[cover.first] + cover.lastWeight * row[cover.last];
    for (int x = cover.first + 1; x < cover.last; ++x) sum += row[x];
    return sum;
}

}  // namespace

std::pair<int, int> fitted_size(int width, int height, int maxSide)
{
    if (maxSide < 1 || (width <= maxSide && height <= maxSide)) return {width, height};
    if (width >= height)
        return {maxSide, std::max(1, static_cast<int>(std::int64_t{height} * maxSide / width))};
    return {std::max(1, static_cast<int>(std::int64_t{width} * maxSide / height)), maxSide};
}

bool shrink_gray(GrayView source, MutableGrayView target)
{
    if (!source.acceptable() || !target.acceptable() || target.width > source.width ||
        target.height > source.height)
        return false;
    const std::vector<Cover> columns = covers(target.width, source.width);
    const std::vector<Cover> rows = covers(target.height, source.height);
    const double area =
        double(source.width) / target.width * (double(source.height) / target.height);
    std::vector<double> sums(static_cast<std::size_t>(target.width));
    for (int ty = 0; ty < target.height; ++ty) {
        const Cover& rowCover = rows[static_cast<std::size_t>(ty)];
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int sy = rowCover.first; sy <= rowCover.last; ++sy) {
            const double weight = sy == rowCover.first  ? rowCover.firstWeight
                                  : sy == rowCover.last ? rowCover.lastWeight
                                                        : 1.0;
            const std::uint8_t* row = source.row(sy);
            for (int tx = 0; tx < target.width; ++tx)
                sums[static_cast<std::size_t>(tx)] +=
                    weight * covered_sum(row, columns[static_cast<std::size_t>(tx)]);
        }
        std::uint8_t* out = target.row(ty);
        for (int tx = 0; tx < target.width; ++tx)
            out[tx] = static_cast<std::uint8_t>(
                std::clamp(std::lround(sums[static_cast<std::size_t>(tx)] / area), 0L, 255L));
    }
    return true;
}

}  // namespace TessivoCore
