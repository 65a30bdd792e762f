#include "app/shell/batch/separator_sheet_detector.h"

#include <algorithm>
#include <cstddef>

namespace Tessivo {

bool detectSeparatorSheet(const uint8_t* pixels, int width, int height)
{
    if (!pixels || width < 200 || height < 200) return false;

    const int x0 = static_cast<int>(0.18 * width);
    const int x1 = static_cast<int>(0.82 * width);
    const int span = x1 - x0;
    if (span < 64) return false;
    const int y0 = static_cast<int>(0.02 * height);
    const int y1 = static_cast<int>(0.28 * height);

    // Thresholds scale with the page so that bars and gaps are judged in physical size
    // whatever the resolution.
    const int minBar = std::max(3, height / 380);
    const int minGap = std::max(3, height / 450);

    int bars = 0;
    int darkRun = 0;
    int lightRun = 0;
    int hits = 0;
    bool barSeen = false;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = pixels + static_cast<std::size_t>(y) * width;
        const auto black = std::count(row + x0, row + x1, uint8_t{0});
        const double ratio = static_cast<double>(black) / span;
        if (ratio >= 0.72) {
            if (barSeen && lightRun >= minGap) ++hits;
            lightRun = 0;
            ++darkRun;
            continue;
        }
        if (darkRun >= minBar) {
            ++bars;
            barSeen = true;
        }
        darkRun = 0;
        // A grey row is neither bar nor gap: it breaks the white run a hit needs.
        lightRun = ratio <= 0.08 ? lightRun + 1 : 0;
    }
    if (darkRun >= minBar) ++bars;
    return bars >= 2 && hits >= 1;
}

}  // namespace Tessivo
