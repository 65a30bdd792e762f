#include "core/pipeline/adapters/page_cleaning.h"

#include "core/imaging/adapters/page_cleanup_adapters.h"
#include "core/imaging/adapters/page_geometry_adapters.h"
#include "core/recognition/ocr_orientation.h"

#include <QTransform>

#include <utility>

namespace Tessivo {
namespace {

using TessivoCore::Pipeline::BorderCleanup;

void keepUnlessNull(QImage& page, QImage cleaned)
{
    if (!cleaned.isNull()) page = std::move(cleaned);
}

QImage turned(const QImage& page, int degrees)
{
    return degrees == 90 ? rotatePageRight(page)
                         : (degrees == 180 ? rotatePage180(page) : rotatePageLeft(page));
}

}  // namespace

QImage cleanPage(QImage page, const TessivoCore::Pipeline::PageCleanParameters& parameters, int dpi,
                 QImage* colour)
{
    if (page.isNull()) return page;
    if (parameters.borders == BorderCleanup::Crop) {
        keepUnlessNull(page, cleanPageBorders(page, true));
        if (colour) *colour = QImage();
    } else if (parameters.borders == BorderCleanup::Whiten) {
        keepUnlessNull(page, cleanPageBorders(page, false));
    }
    if (parameters.punchHoles) keepUnlessNull(page, removePunchHoles(page, dpi));
    if (parameters.bleedThrough) keepUnlessNull(page, suppressBleedThrough(page));
    if (parameters.orient) {
        const int turn = detectOrientationByOcr(page);
        if (turn == 90 || turn == 180 || turn == 270) {
            keepUnlessNull(page, turned(page, turn));
            // Quarter turns of the colour plane copy the pixels exactly (no smoothing).
            if (colour && !colour->isNull())
                *colour = colour->transformed(QTransform().rotate(turn), Qt::FastTransformation);
        }
    }
    if (parameters.deskew) {
        keepUnlessNull(page, deskewPage(page));
        if (colour) *colour = QImage();
    }
    return page;
}

}  // namespace Tessivo
