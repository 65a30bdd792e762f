// The ink of a 1-bit page that its reading left out: regions no recognised word covers that
// look like lines written sideways, such as a note in the margin. Redaction reads them again
// turned (qt/uncovered_ink_reading.h), so that personal data there is found too.
//
// Builds on the 1-bit page record. Used by the reading of uncovered ink, which every
// program that redacts can call. Pure, any thread.
#pragma once

#include "core/imaging/bitonal_page.h"
#include "core/imaging/pixel_box.h"

#include <vector>

namespace TessivoCore {

struct UncoveredInk {
    // To read again, most ink first: page pixels, the region's ink with 0.05 inch of margin.
    std::vector<PixelBox> regions;
    int leftUnread = 0;  // regions like them beyond the bounds below
};

// Regions to read again are at most this many per page and cover at most this share of it
// together, so that a page of pictures or noise costs a bounded number of readings.
inline constexpr int kMaxInkRegions = 6;
inline constexpr double kMaxInkRegionShare = 0.25;

// The regions of `page` to read again, at page.dpi (300 when 0): ink outside every box of
// `words` (page pixels, each widened by 0.02 inch), ink closer than 0.06 inch joined into
// one region, taller than wide, at least 0.06 inch across and 0.3 inch long. Specks, rules
// and upright text the reading missed are not returned. Regions beyond the bounds above, taken in
// order of ink, are only counted. An empty result for a page that does not hold_page().
UncoveredInk find_uncovered_ink(const BitonalPage& page, const std::vector<PixelBox>& words);

}  // namespace TessivoCore
