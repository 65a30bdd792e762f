// The paper's level of a gray page (0 black, 255 white): the level that the lighter fifth
// of a box lies above. Used by the bleed-through suppression and the border cleanup.
// No state: any thread.
#pragma once

#include "core/imaging/image_view.h"

namespace TessivoCore {

// The 80th percentile of every second pixel of every second row of the box [x0, x1) x
// [y0, y1) of `plane`, unclamped; 0 for an empty box. The box must lie inside the plane.
int paper_percentile(GrayView plane, int x0, int y0, int x1, int y1);

}  // namespace TessivoCore
