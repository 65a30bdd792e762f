#include "core/pipeline/qt/page_cleaning.h"

#include "core/imaging/geometry/deskew_kernels.h"
#include "core/imaging/qt/adapters/page_cleanup_adapters.h"
#include "core/imaging/qt/adapters/page_geometry_adapters.h"
#include "core/recognition/qt/ocr_orientation.h"

#include <cmath>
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
                 QImage* colour, int* scanTurns, PageGeometryTrail* trail)
{
    PageGeometryTrail done;
    done.source = page.size();
    if (scanTurns) *scanTurns = 0;
    if (trail) *trail = done;
    if (page.isNull()) return page;
    if (parameters.borders == BorderCleanup::Crop) {
        QRect kept;
        const QImage cropped = cleanPageBorders(page, true, &kept);
        if (!cropped.isNull() && cropped.size() != page.size()) done.crop = kept;
        keepUnlessNull(page, cropped);
    } else if (parameters.borders == BorderCleanup::Whiten) {
        whitenPageBorders(page);
    }
    if (parameters.punchHoles) fillPunchHoles(page, dpi);
    if (parameters.bleedThrough) clearBleedThrough(page);
    if (parameters.orient) {
        const int turn = detectOrientationByOcr(page);
        if (turn == 90 || turn == 180 || turn == 270) {
            const QImage turnedPage = turned(page, turn);
            if (!turnedPage.isNull()) done.turn = turn;
            keepUnlessNull(page, turnedPage);
        }
    }
    if (parameters.deskew) {
        double skew = 0.0;
        const QImage straightened = deskewPage(page, &skew);
        // Below the least skew the deskew leaves the pixels where they were.
        if (!straightened.isNull() && std::abs(skew) >= TessivoCore::kMinDeskewDegrees)
            done.skew = skew;
        keepUnlessNull(page, straightened);
    }
    if (colour) *colour = followPageGeometry(*colour, done);
    if (scanTurns) *scanTurns = done.onlyTurned() ? done.turn / 90 : -1;
    if (trail) *trail = done;
    return page;
}

}  // namespace Tessivo
