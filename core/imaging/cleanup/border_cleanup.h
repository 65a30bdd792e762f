// Removal of the dark scanner-bed margins around a gray page (0 black, 255 white).
//
// Built on the geometry kernels (copy, crop) and PixelBox; used by the page cleanup
// adapters at page intake and by the page commands. No state: any thread may call these
// on different planes.
#pragma once

#include "core/imaging/image_buffer.h"
#include "core/imaging/image_view.h"
#include "core/imaging/pixel_box.h"

namespace TessivoCore {

// Finds runs of dark lines (more than 55 % of the line below 95) from each edge, at most
// 1/8 of the page deep per side, widens each found side by 2 pixels within that limit, and
// then either whitens them (`crop` false: same size) or crops them away (`crop` true).
// A crop that would leave less than half the width or height whitens instead.
// The band's ragged inner edge goes too, whitened in either mode: dark pixels (below 95)
// joined to a found band, up to as far past it again as the band is deep (within the
// 1/8 limit), and the lighter rim within 2 pixels of them. Ink apart from the band stays.
// `content` (may be null) is set at once to the whole page {0, 0, width, height}
// (negative sizes as 0) and receives the kept box only when a crop happens.
// Pages narrower or lower than 32 pixels come back as an unchanged copy; a plane failing
// the input rule gives the empty result.
GrayBuffer clean_borders_gray(GrayView plane, bool crop, PixelBox* content = nullptr);

// The same cleanup with `crop` false, made on `plane` itself: the pixels come out as
// clean_borders_gray's copy would hold them. False, with the plane untouched, for a plane
// failing the input rule; pages narrower or lower than 32 pixels stay as they are.
bool whiten_borders_gray(MutableGrayView plane);

}  // namespace TessivoCore
