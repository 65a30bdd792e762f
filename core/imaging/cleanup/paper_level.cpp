#include "core/imaging/cleanup/paper_level.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace TessivoCore {

int paper_percentile(GrayView plane, int x0, int y0, int x1, int y1)
{
    constexpr int kPercentile = 80;
    std::array<std::int64_t, 256> histogram{};
    std::int64_t samples = 0;
    for (int y = y0; y < y1; y += 2) {
        const std::uint8_t* row = plane.row(y);
        for (int x = x0; x < x1; x += 2) ++histogram[row[x]];
    }
    for (const std::int64_t count : histogram) samples += count;
    if (samples == 0) return 0;
    const std::int64_t wanted = samples * kPercentile / 100;
    int level = 0;
    std::int64_t running = 0;
    for (; level < 255; ++level) {
        running += histogram[static_cast<std::size_t>(level)];
        if (running >= wanted) break;
    }
    return level;
}

}  // namespace TessivoCore
