#include "core/imaging/auto_sigma.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TessivoCore {

float estimate_auto_sigma(GrayView page, int dpi)
{
    std::int64_t count = 0;
    std::int64_t sum = 0;
    if (page.acceptable()) {
        for (int y = 0; y < page.height; ++y) {
            const std::uint8_t* row = page.row(y);
            for (int x = 0; x < page.width; ++x) {
                const int v = row[x];
                if (v < 90) {
                    ++count;
                    sum += v;
                }
            }
        }
    }
    float e = 1.0f;
    if (count > 0) {
        const float g = static_cast<float>(sum) / static_cast<float>(count);
        e = g <= 0.0f ? 2.0f : std::clamp(80.0f / g, 1.0f, 2.0f);
    }
    const int d = dpi < 1 ? 200 : std::clamp(dpi, 72, 4800);
    const float f = std::clamp(std::sqrt(static_cast<float>(d) / 200.0f), 0.85f, 1.75f);
    return std::clamp(e * f, 0.75f, 2.35f);
}

}  // namespace TessivoCore
