/*
 * Turns, straightens or crops a page image and moves its redaction rectangles along with it, so
 * they keep covering the same content. Each operation returns false and leaves both the image and
 * the rectangles untouched when it does not apply.
 */
#include "app/shell/batch/page_geometry_steps.h"

#include "app/shell/batch/redaction_rects.h"
#include "core/imaging/geometry/deskew_kernels.h"
#include "core/imaging/qt/adapters/page_cleanup_adapters.h"
#include "core/imaging/qt/adapters/page_geometry_adapters.h"

#include <cmath>

namespace Tessivo {

bool turnPage(QImage& image, QList<QRect>& redactions, int degrees)
{
    // Taken before the turn, because the rectangles are still in the old image's coordinates and a
    // quarter turn swaps the sides.
    const int width = image.width();
    const int height = image.height();
    switch (degrees) {
        case 90:
            image = rotatePageRight(image);
            redactions = rotateRectsClockwise(redactions, width, height);
            return true;
        case 180:
            image = rotatePage180(image);
            redactions = rotateRects180(redactions, width, height);
            return true;
        case 270:
            image = rotatePageLeft(image);
            redactions = rotateRectsCounterClockwise(redactions, width);
            return true;
        default:
            // Only exact clockwise turns are known: 0, -90 or 450 end here.
            return false;
    }
}

bool straightenPage(QImage& image, QList<QRect>& redactions, double* angle)
{
    double skew = 0.0;
    const QImage straightened = deskewPage(image, &skew);
    // The measured angle is reported even when the page is not straightened.
    if (angle) *angle = skew;
    // Written as a negated comparison so that a NaN angle is refused too.
    if (!(std::abs(skew) >= TessivoCore::kMinDeskewDegrees) || straightened.isNull()) return false;
    if (!redactions.isEmpty())
        redactions = deskewRects(redactions, image.width(), image.height(), skew);
    image = straightened;
    return true;
}

bool cropDarkBorders(QImage& image, QList<QRect>& redactions, QRect* kept)
{
    QRect content;
    const QImage cropped = cleanPageBorders(image, true, &content);
    // An unchanged size means no border was cut, and kept is then left unset.
    if (cropped.isNull() || cropped.size() == image.size()) return false;
    redactions = cropRects(redactions, content);
    image = cropped;
    if (kept) *kept = content;
    return true;
}

}  // namespace Tessivo
