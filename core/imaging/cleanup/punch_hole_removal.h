// Removal of binder punch holes (dark round blobs) near the left, right and top margins
// of a gray page (0 black, 255 white).
//
// Built on the geometry kernels (copy); used by the page cleanup adapters at page intake
// and by the page commands. No state: any thread may call these on different planes.
#pragma once

#include "core/imaging/image_buffer.h"
#include "core/imaging/image_view.h"

namespace TessivoCore {

// Copy of the page with punch holes filled white. Searches three margin bands (left and
// right over the full height, top over the full width; each at least 10 % of the page)
// for 4-connected blobs darker than 150 whose extent, aspect (0.45 .. 2.2), fill
// (0.36 .. 0.94) and light surround fit a hole at `dpi` (clamped to 100 .. 1200), that are
// solid discs (or discs cut by the page edge) and that stand alone, with no ink within
// half their extent; holes cut by the page edge may be half the usual extent. Each hole and the
// gray fringe around it become 255. `holes` (may be null) receives the number filled, 0 on rejected
// input. Pages narrower or lower than 64 pixels come back as an unchanged copy; a plane
// failing the input rule gives the empty result.
GrayBuffer remove_punch_holes_gray(GrayView plane, int dpi, int* holes = nullptr);

// The same filling made on `plane` itself; returns the number of holes filled. A plane
// failing the input rule, or narrower or lower than 64 pixels, is left as it is (0).
int fill_punch_holes_gray(MutableGrayView plane, int dpi);

}  // namespace TessivoCore
