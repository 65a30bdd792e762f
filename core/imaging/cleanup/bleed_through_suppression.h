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
// percentile of a quarter sample of the page (clamped to 175 .. 250). First each pixel is
// lifted out of how bright the paper is around it against the page's paper: the 80th
// percentile of tiles of min(width, height)/24 pixels (at least 16), against the page's
// unclamped, interpolated between the tiles' centres, so that shading and shadows count as
// paper (a tile under 1/4 counts as 1, a dark area, unless under-1/4 tiles join it to the
// page's edge: a shadow band). Down to 1/2 the pixel is divided by it; deeper, twice its
// difference from that paper is kept below the page's paper. Then pixels within 18 of B become
// white; dark ink (at most max(85, B-105)) is darkened by 12; tones in between keep their tone
// when they lie on an edge (spread above 57 among the pixel and its neighbours 2 pixels away):
// the lighter of a smoothstep tone and their value darkened by 12, so that show-through beside
// a stroke lightens while the stroke's rim darkens no more than ink; flat ones become white
// from the dark level max(125, B-68) up (flat mid-gray: typical show-through), keep that tone
// 24 and more below it and rise linearly to white in between. Only where the back shows
// through, so that letters elsewhere keep their rims: a tile shows through when at least 1/25
// of every fourth pixel of every fourth row (lifted) is mid-gray away from ink (the pixel and
// its neighbours 2 pixels away all above the ink level, their mean more than 24 below B).
// When a sixth of the tiles or more show through the whole page is lightened; when fewer do,
// those tiles and the tiles around them are, blended into the page as it is between the tiles'
// centres; when none does the page comes back as an unchanged copy. Pages narrower or lower
// than 16 pixels come back as an unchanged copy; a plane failing the input rule gives the
// empty result.
GrayBuffer suppress_bleed_through_gray(GrayView plane);

// The same lightening made on `plane` itself, holding five rows besides.
// False, with the plane untouched, for a plane failing the input rule; pages narrower or
// lower than 16 pixels and sheets that nowhere show through stay as they are.
bool clear_bleed_through_gray(MutableGrayView plane);

}  // namespace TessivoCore
