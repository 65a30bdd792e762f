// Lightening of show-through (ink from the back of a duplex sheet) on a gray page
// (0 black, 255 white).
//
// Built on the geometry kernels (copy); used by the page cleanup adapters. No state: any
// thread may call these on different planes.
#pragma once

#include "core/imaging/image_buffer.h"
#include "core/imaging/image_view.h"

namespace TessivoCore {

// Copy of the page with show-through turned white. The paper level B is the 80th
// percentile of a quarter sample of the page (clamped to 175 .. 250). Pixels within 18 of
// the paper become white; dark ink (at most max(85, B-105)) is darkened by 12; tones in
// between keep a smoothstep tone when they are dark (below max(125, B-68)) or lie on an
// edge (spread above 57 among the pixel and its neighbours 2 pixels away), and otherwise
// (flat mid-gray: typical show-through) become white.
// Pages narrower or lower than 16 pixels come back as an unchanged copy; a plane failing
// the input rule gives the empty result.
GrayBuffer suppress_bleed_through_gray(GrayView plane);

// The same lightening made on `plane` itself, holding three rows of the original besides.
// False, with the plane untouched, for a plane failing the input rule; pages narrower or
// lower than 16 pixels stay as they are.
bool clear_bleed_through_gray(MutableGrayView plane);

}  // namespace TessivoCore
