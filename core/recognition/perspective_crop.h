// Upright line images cut from the page along a line's quadrilateral, and the mapping
// back. Used by page recognition for each detected line; no state, any thread.
#pragma once

#include "core/imaging/image_buffer.h"
#include "core/imaging/image_view.h"

namespace TessivoCore {

// The homography (row-major, h22 = 1) mapping the four points `from` onto `to`
// (x0, y0, ... x3, y3); false when the system is singular (a pivot below 1e-12), and `H`
// is then left untouched.
bool solve_homography(const float from[8], const float to[8], double H[9]);

// An outWidth x outHeight image whose corners (0, 0), (outWidth, 0), (outWidth,
// outHeight), (0, outHeight) come from the quad's four corners in that order, sampled
// bilinearly (pixels beyond the source count as white). `toSource`, when not null,
// receives the output-to-source homography. Empty buffer when the source fails the
// plane input rule, a size is below 1 or the homography is singular.
GrayBuffer warp_text_box(const GrayView& source, const float quad[8], int outWidth, int outHeight,
                         double* toSource);

}  // namespace TessivoCore
