// The dark bands of a light page (core/recognition/dark_bands.h) made ready to read as the
// light text on dark they hold: each band is cut from the gray page before binarisation
// (which outlines such text into strokes the engine misreads), inverted and made 1-bit at
// its own threshold.
//
// Builds on the dark band finder and the page image adapters. Used by the readings for
// redaction (redaction_readings.h), which every program that redacts can call.
#pragma once

#include "core/imaging/bitonal_page.h"

#include <QImage>
#include <QRect>

#include <vector>

namespace Tessivo {

// One dark band of a page, inverted: dark text on paper, with paper around it.
struct DarkBandCopy {
    QRect region;                   // page pixels of the band
    int frame = 0;                  // paper added on every side of the band, pixels
    TessivoCore::BitonalPage page;  // (region.width() + 2 frame) x (region.height() + 2 frame)
};

struct DarkBandCopies {
    std::vector<DarkBandCopy> bands;  // largest first
    int leftUnread = 0;               // bands beyond the finder's bound, not copied
};

// The dark bands of `gray` (any format, converted to Grayscale8) at `dpi` (300 when 0),
// inverted and made 1-bit with a frame of 0.1 inch; none for a null image or a page more
// than half dark. Any thread. std::bad_alloc propagates.
DarkBandCopies invertedDarkBands(const QImage& gray, int dpi);

}  // namespace Tessivo
