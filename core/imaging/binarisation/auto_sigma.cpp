#include "core/imaging/binarisation/auto_sigma.h"

#include "core/imaging/binarisation/engine_dpi.h"
#include "core/imaging/vector_clones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TessivoCore {
namespace {

struct DarkPixels {
    std::int64_t count;
    std::int64_t sum;
};

// Blocks small enough for exact 32-bit partial sums.
constexpr int kBlock = 1 << 20;

// Count and sum of the pixels below 90 in one row.
TESSIVO_VECTOR_CLONES
DarkPixels dark_pixels(const std::uint8_t* row, int width)
{
    DarkPixels total{0, 0};
    for (int start = 0; start < width; start += kBlock) {
        const int end = std::min(width, start + kBlock);
        std::uint32_t count = 0;
        std::uint32_t sum = 0;
        for (int x = start; x < end; ++x) {
            const std::uint32_t v = row[x];
            const std::uint32_t dark = v < 90 ? 1u : 0u;
            count += dark;
            sum += dark * v;
        }
        total.count += count;
        total.sum += sum;
    }
    return total;
}

}  // namespace

float estimate_auto_sigma(GrayView page, int dpi)
{
    std::int64_t count = 0;
    std::int64_t sum = 0;
    if (page.acceptable()) {
        for (int y = 0; y < page.height; ++y) {
            const DarkPixels row = dark_pixels(page.row(y), page.width);
            count += row.count;
            sum += row.sum;
        }
    }
    float e = 1.0f;
    if (count > 0) {
        const float g = static_cast<float>(sum) / static_cast<float>(count);
        e = g <= 0.0f ? 2.0f : std::clamp(80.0f / g, 1.0f, 2.0f);
    }
    const int d = engine_dpi(dpi);
    const float f = std::clamp(std::sqrt(static_cast<float>(d) / 200.0f), 0.85f, 1.75f);
    return std::clamp(e * f, 0.75f, 2.35f);
}

}  // namespace TessivoCore
