#include "app/shell/batch/redaction_rects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

namespace Tessivo {

namespace {

// Clipping by intersection, not by clamping each corner: a rectangle past the right or
// bottom edge must not smear into the last column or row.
void burnRows(std::uint8_t* data, int width, int height, qsizetype bytesPerLine,
              const QList<QRect>& rects)
{
    const QRect page(0, 0, width, height);
    for (const QRect& rect : rects) {
        const QRect clipped = rect.intersected(page);
        if (clipped.isEmpty()) continue;
        for (int y = clipped.top(); y <= clipped.bottom(); ++y)
            std::memset(data + y * bytesPerLine + clipped.left(), 0,
                        static_cast<std::size_t>(clipped.width()));
    }
}

template <typename Map>
QList<QRect> remapped(const QList<QRect>& rects, Map map)
{
    QList<QRect> out;
    out.reserve(rects.size());
    for (const QRect& rect : rects)
        out.append(map(rect.left(), rect.top(), rect.right(), rect.bottom()));
    return out;
}

QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

}  // namespace

QList<QRect> rotateRectsClockwise(const QList<QRect>& rects, int /*pageWidth*/, int pageHeight)
{
    const int h = pageHeight;
    return remapped(rects, [h](int x1, int y1, int x2, int y2) {
        return corners(h - 1 - y2, x1, h - 1 - y1, x2);
    });
}

QList<QRect> rotateRectsCounterClockwise(const QList<QRect>& rects, int pageWidth)
{
    const int w = pageWidth;
    return remapped(rects, [w](int x1, int y1, int x2, int y2) {
        return corners(y1, w - 1 - x2, y2, w - 1 - x1);
    });
}

QList<QRect> rotateRects180(const QList<QRect>& rects, int pageWidth, int pageHeight)
{
    const int w = pageWidth;
    const int h = pageHeight;
    return remapped(rects, [w, h](int x1, int y1, int x2, int y2) {
        return corners(w - 1 - x2, h - 1 - y2, w - 1 - x1, h - 1 - y1);
    });
}

QList<QRect> cropRects(const QList<QRect>& rects, const QRect& crop)
{
    QList<QRect> out;
    for (const QRect& rect : rects) {
        const QRect kept = rect.intersected(crop);
        if (!kept.isEmpty()) out.append(kept.translated(-crop.topLeft()));
    }
    return out;
}

QList<QRect> deskewRects(const QList<QRect>& rects, int width, int height, double angle)
{
    QList<QRect> out;
    if (width < 1 || height < 1) return out;
    const QRect page(0, 0, width, height);
    if (!std::isfinite(angle) || angle == 0.0) {
        for (const QRect& rect : rects) {
            const QRect kept = rect.intersected(page);
            if (!kept.isEmpty()) out.append(kept);
        }
        return out;
    }

    // Pixel centres sit on whole coordinates; a pixel covers +-0.5 around its centre. The
    // straightened page shows at (x, y) what lay at
    // ((x - cx) c - (y - cy) s + cx, (x - cx) s + (y - cy) c + cy) before: a point goes the
    // inverse way.
    const double r = angle * std::numbers::pi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    const double cx = (width - 1) * 0.5;
    const double cy = (height - 1) * 0.5;
    const auto turned = [&](double x, double y) {
        return std::pair{(x - cx) * c + (y - cy) * s + cx, -(x - cx) * s + (y - cy) * c + cy};
    };

    // Per band (its first row), the column spans [left, right] covered so far.
    std::map<int, std::vector<std::pair<int, int>>> bands;
    for (const QRect& rect : rects) {
        if (rect.isEmpty()) continue;
        const double x1 = rect.left() - 0.5;
        const double x2 = rect.right() + 0.5;
        const double y1 = rect.top() - 0.5;
        const double y2 = rect.bottom() + 0.5;
        const std::pair<double, double> quad[4] = {turned(x1, y1), turned(x2, y1), turned(x2, y2),
                                                   turned(x1, y2)};
        double top = quad[0].second;
        double bottom = top;
        for (const auto& corner : quad) {
            top = std::min(top, corner.second);
            bottom = std::max(bottom, corner.second);
        }
        const int firstRow = std::max(static_cast<int>(std::floor(top + 0.5)), 0);
        const int lastRow = std::min(static_cast<int>(std::ceil(bottom - 0.5)), height - 1);
        for (int band = firstRow - firstRow % kDeskewBandRows; band <= lastRow;
             band += kDeskewBandRows) {
            // The quad's columns within the band's rows: its corners in the band and where
            // its edges cross the band's upper and lower lines.
            const double upper = band - 0.5;
            const double lower = band + kDeskewBandRows - 0.5;
            double left = INFINITY;
            double right = -INFINITY;
            const auto take = [&](double x) {
                left = std::min(left, x);
                right = std::max(right, x);
            };
            for (int i = 0; i < 4; ++i) {
                const auto [ax, ay] = quad[i];
                const auto [bx, by] = quad[(i + 1) % 4];
                if (ay >= upper && ay <= lower) take(ax);
                for (const double line : {upper, lower}) {
                    if (ay == by || line < std::min(ay, by) || line > std::max(ay, by)) continue;
                    take(ax + (bx - ax) * (line - ay) / (by - ay));
                }
            }
            if (!(left <= right)) continue;
            const int firstColumn = std::max(static_cast<int>(std::floor(left + 0.5)), 0);
            const int lastColumn = std::min(static_cast<int>(std::ceil(right - 0.5)), width - 1);
            if (firstColumn <= lastColumn) bands[band].emplace_back(firstColumn, lastColumn);
        }
    }
    for (auto& [band, spans] : bands) {
        std::sort(spans.begin(), spans.end());
        const int rows = std::min(kDeskewBandRows, height - band);
        auto current = spans.front();
        for (const auto& span : spans) {
            if (span.first <= current.second + 1) {
                current.second = std::max(current.second, span.second);
                continue;
            }
            out.append(QRect(QPoint(current.first, band),
                             QSize(current.second - current.first + 1, rows)));
            current = span;
        }
        out.append(
            QRect(QPoint(current.first, band), QSize(current.second - current.first + 1, rows)));
    }
    return out;
}

void burnRectsIntoImage(QImage& image, const QList<QRect>& rects)
{
    if (image.isNull() || rects.isEmpty()) return;
    if (image.format() != QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) return;
    burnRows(image.bits(), image.width(), image.height(), image.bytesPerLine(), rects);
}

void burnRectsIntoPlane(std::uint8_t* pixels, int width, int height, const QList<QRect>& rects)
{
    if (!pixels || width < 1 || height < 1) return;
    burnRows(pixels, width, height, width, rects);
}

}  // namespace Tessivo
