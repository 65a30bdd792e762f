// The threshold rule of the window's new pages, shared by page intake and the job profiles
// that re-enhance pages with it.
#pragma once

#include "core/imaging/binarisation/scan_output.h"

namespace Tessivo {

// The threshold `mode` picks from an enhancement's levels: 0 its light level, 2 its dark
// level, 3 `fixedThreshold` clamped to 15..245, any other its medium level.
int newPageThreshold(const TessivoCore::Pipeline::ScanOutput& out, int mode, int fixedThreshold);

}  // namespace Tessivo
