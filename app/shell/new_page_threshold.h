// The threshold rule of the window's new pages, shared by page intake and the job profiles
// that re-enhance pages with it, and the rule of a page enhanced again.
#pragma once

#include "core/imaging/binarisation/scan_output.h"

namespace Tessivo {

// The threshold `mode` picks from an enhancement's levels: 0 its light level, 2 its dark
// level, 3 `fixedThreshold` clamped to 15..245, any other its medium level.
int newPageThreshold(const TessivoCore::Pipeline::ScanOutput& out, int mode, int fixedThreshold);

// The automatic levels of a page's last enhancement.
struct ThresholdLevels {
    int light = 0;
    int medium = 0;
    int dark = 0;
};

// The threshold a page keeps when its page is enhanced again into `out`. A threshold equal
// to one of its old automatic levels (medium, then light, then dark) was not chosen by hand:
// it moves to the same level of `out`. Any other threshold was set by the user and stays.
// Notes: (1) the levels scale with the page's tone range, which marks can change entirely:
// a blank sheet's flat map gives a medium level of 214, and once a stamp or a redaction box
// is the page's only tone its paper maps to about 120, so the old level turned it black.
int keptThreshold(int threshold, const ThresholdLevels& old,
                  const TessivoCore::Pipeline::ScanOutput& out);

}  // namespace Tessivo
