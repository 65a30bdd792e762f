// Dark bands of a light page: filled areas such as a black header bar or a shaded box, where
// text is written light on dark. Binarisation outlines such text and the engine misreads the
// outlines, so redaction reads each band again inverted (core/pipeline/qt/dark_band_reading.h).
//
// Builds on the image views. Used by the reading of dark bands, which every program that
// redacts can call. Pure, any thread.
#pragma once

#include "core/imaging/image_view.h"
#include "core/imaging/pixel_box.h"

#include <vector>

namespace TessivoCore {

struct DarkBands {
    // To read again, largest first: page pixels, trimmed to the band's own dark rows and
    // columns.
    std::vector<PixelBox> regions;
    int leftUnread = 0;  // bands beyond kMaxDarkBands, only counted
};

// Bands read per page at most, so that a page of dark pictures costs a bounded number of
// readings.
inline constexpr int kMaxDarkBands = 6;

// The dark bands of `gray` (0 black, 255 white) at `dpi` (300 when 0 or less): areas where
// dark pixels (below 128) join into one region at least 0.5 inch wide and 0.12 inch high,
// at least 60 % of it dark, and holding light pixels (light ink) on at least 0.2 % of it.
// Lines of dark text, rules and dark borders without light ink are not bands. A page more
// than half of which is dark gives none (it is read inverted as a whole), nor does a
// view that is not acceptable().
DarkBands find_dark_bands(const GrayView& gray, int dpi);

}  // namespace TessivoCore
