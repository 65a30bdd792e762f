#include "app/shell/batch/page_geometry_steps.h"

#include "app/shell/batch/redaction_rects.h"
#include "core/pipeline/qt/page_cleaning.h"

#include <utility>

namespace Tessivo {

QList<QRect> redactionsAfter(const QList<QRect>& redactions, const PageGeometryTrail& trail)
{
    QList<QRect> rects = redactions;
    if (rects.isEmpty()) return rects;
    QSize size = trail.source;
    if (!trail.crop.isNull()) {
        rects = cropRects(rects, trail.crop);
        size = trail.crop.size();
    }
    if (trail.turn == 90) {
        rects = rotateRectsClockwise(rects, size.width(), size.height());
        size.transpose();
    } else if (trail.turn == 180) {
        rects = rotateRects180(rects, size.width(), size.height());
    } else if (trail.turn == 270) {
        rects = rotateRectsCounterClockwise(rects, size.width());
        size.transpose();
    }
    if (trail.skew != 0.0) rects = deskewRects(rects, size.width(), size.height(), trail.skew);
    return rects;
}

bool turnPage(QImage& image, QList<QRect>& redactions, int degrees)
{
    if (degrees != 90 && degrees != 180 && degrees != 270) return false;
    PageGeometryTrail trail;
    trail.source = image.size();
    trail.turn = degrees;
    image = followPageGeometry(image, trail);
    redactions = redactionsAfter(redactions, trail);
    return true;
}

PageGeometryTrail cleanPageAndRedactions(
    QImage& image, QList<QRect>& redactions,
    const TessivoCore::Pipeline::PageCleanParameters& parameters, int dpi)
{
    PageGeometryTrail trail;
    image = cleanPage(std::move(image), parameters, dpi, nullptr, nullptr, &trail);
    redactions = redactionsAfter(redactions, trail);
    return trail;
}

}  // namespace Tessivo
