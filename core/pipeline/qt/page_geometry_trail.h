// What the clean step did to a page's geometry, and that geometry given to another plane of
// the same page: the colour scan kept beside the gray page for mixed-raster output or as the
// original must show what the gray page shows, cropped, turned and straightened alike, or
// redaction found on one lands beside the data on the other.
//
// Application side (Qt). Filled by the clean step (page_cleaning.h); used by it for the
// colour plane it is given, and open to any program that keeps a page's colour apart from
// its gray page and applies the geometry later. No state: any thread.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace Tessivo {

// The geometry steps in the order the clean step runs them: crop, quarter turn, deskew.
struct PageGeometryTrail {
    QSize source;       // the page before the clean step, pixels
    QRect crop;         // the part of `source` a border crop kept; null when none was cut
    int turn = 0;       // clockwise degrees after the crop: 0, 90, 180 or 270
    double skew = 0.0;  // degrees straightened after the turn (deskewPage's sign); 0 when none

    // True when the page is its source turned by `turn` and nothing else.
    bool onlyTurned() const { return crop.isNull() && skew == 0.0; }
};

// `plane` given the trail's geometry: cut to the same part, turned by the same quarter turn
// (pixels copied exactly) and straightened by the same skew (straightenPage, white where
// nothing was). A plane of another size than `trail.source` is taken as the same page at
// another resolution: the crop is scaled to it. A null plane, or a trail without a source
// size, gives the plane back unchanged; a null QImage when memory runs out.
QImage followPageGeometry(const QImage& plane, const PageGeometryTrail& trail);

}  // namespace Tessivo
