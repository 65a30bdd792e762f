/*
 * Picks the cut between black and white from an enhancement's levels, by mode for a new page and
 * by matching the old levels for a page enhanced again.
 */
#include "app/shell/new_page_threshold.h"

#include <algorithm>

namespace Tessivo {

int newPageThreshold(const TessivoCore::Pipeline::ScanOutput& out, int mode, int fixedThreshold)
{
    switch (mode) {
        case 0:
            return out.tLight;
        case 2:
            return out.tDark;
        case 3:
            return std::clamp(fixedThreshold, 15, 245);
        default:
            return out.tMedium;
    }
}

int keptThreshold(int threshold, const ThresholdLevels& old,
                  const TessivoCore::Pipeline::ScanOutput& out)
{
    // Levels can coincide: with old light and medium both 128, a threshold of 128 moves to the new
    // medium.
    if (threshold == old.medium) return out.tMedium;
    if (threshold == old.light) return out.tLight;
    if (threshold == old.dark) return out.tDark;
    return threshold;
}

}  // namespace Tessivo
