/*
 * Repeats on another plane of a page the crop, quarter turn and straightening its trail records.
 */
#include "core/pipeline/qt/page_geometry_trail.h"

#include "core/imaging/qt/adapters/page_geometry_adapters.h"

#include <QTransform>

#include <cmath>

namespace Tessivo {
namespace {

// The crop rectangle of the source mapped onto a plane of `size`, outward to whole pixels.
QRect scaledCrop(const QRect& crop, QSize source, QSize size)
{
    if (size == source) return crop;
    const double sx = double(size.width()) / source.width();
    const double sy = double(size.height()) / source.height();
    // Edges round outward so that no kept pixel is lost: at half scale a crop from x 101, 200
    // wide, runs from 50 (50.5) to 151 (150.5), 101 wide.
    const int left = int(std::floor(crop.x() * sx));
    const int top = int(std::floor(crop.y() * sy));
    const int right = int(std::ceil((crop.x() + crop.width()) * sx));
    const int bottom = int(std::ceil((crop.y() + crop.height()) * sy));
    return QRect(left, top, right - left, bottom - top).intersected(QRect(QPoint(0, 0), size));
}

}  // namespace

QImage followPageGeometry(const QImage& plane, const PageGeometryTrail& trail)
{
    if (plane.isNull() || trail.source.isEmpty()) return plane;
    QImage result = plane;
    // The crop is in the source's upright pixels, so it must come before the turn, which can swap
    // width and height.
    if (!trail.crop.isNull())
        result = result.copy(scaledCrop(trail.crop, trail.source, plane.size()));
    if (trail.turn == 90 || trail.turn == 180 || trail.turn == 270)
        result = result.transformed(QTransform().rotate(trail.turn), Qt::FastTransformation);
    if (trail.skew != 0.0) result = straightenPage(result, trail.skew);
    return result;
}

}  // namespace Tessivo
