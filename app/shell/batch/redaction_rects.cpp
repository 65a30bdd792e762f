#include "app/shell/batch/redaction_rects.h"

#include <algorithm>
#include <array>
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

QList<QRect> clippedToPage(const QList<QRect>& rects, int width, int height)
{
    const QRect page(0, 0, width, height);
    QList<QRect> out;
    for (const QRect& rect : rects) {
        const QRect kept = rect.intersected(page);
        if (!kept.isEmpty()) out.append(kept);
    }
    return out;
}

using Corner = std::pair<double, double>;  // (x, y) in page pixels
using Quad = std::array<Corner, 4>;        // corners in order around the edge
using Span = std::pair<int, int>;          // first and last column, inclusive
// Per band (its first row), the column spans covered so far.
using BandSpans = std::map<int, std::vector<Span>>;

// Where deskewPage moves a point of the page. Pixel centres sit on whole coordinates. The
// straightened page shows at (x, y) what lay at
// ((x - cx) c - (y - cy) s + cx, (x - cx) s + (y - cy) c + cy) before: a point goes the
// inverse way.
class PageTurn {
public:
    PageTurn(double angleDeg, int width, int height)
        : c(std::cos(angleDeg * std::numbers::pi / 180.0)),
          s(std::sin(angleDeg * std::numbers::pi / 180.0)),
          cx((width - 1) * 0.5),
          cy((height - 1) * 0.5)
    {
    }

    Corner moved(double x, double y) const
    {
        return {(x - cx) * c + (y - cy) * s + cx, -(x - cx) * s + (y - cy) * c + cy};
    }

    // The turned outline of `rect`'s pixels, each covering +-0.5 around its centre.
    Quad quadOf(const QRect& rect) const
    {
        const double x1 = rect.left() - 0.5;
        const double x2 = rect.right() + 0.5;
        const double y1 = rect.top() - 0.5;
        const double y2 = rect.bottom() + 0.5;
        return {moved(x1, y1), moved(x2, y1), moved(x2, y2), moved(x1, y2)};
    }

private:
    double c;
    double s;
    double cx;
    double cy;
};

// The quad's columns within the rows of the band that starts at row `band`: its corners in
// the band and where its edges cross the band's upper and lower lines, clipped to the page.
// False when the quad covers no column there.
bool bandColumns(const Quad& quad, int band, int width, Span& columns)
{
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
    if (!(left <= right)) return false;
    columns.first = std::max(static_cast<int>(std::floor(left + 0.5)), 0);
    columns.second = std::min(static_cast<int>(std::ceil(right - 0.5)), width - 1);
    return columns.first <= columns.second;
}

// Adds the spans of every band of page rows the quad reaches.
void addBandSpans(const Quad& quad, int width, int height, BandSpans& bands)
{
    double top = quad[0].second;
    double bottom = top;
    for (const Corner& corner : quad) {
        top = std::min(top, corner.second);
        bottom = std::max(bottom, corner.second);
    }
    const int firstRow = std::max(static_cast<int>(std::floor(top + 0.5)), 0);
    const int lastRow = std::min(static_cast<int>(std::ceil(bottom - 0.5)), height - 1);
    for (int band = firstRow - firstRow % kDeskewBandRows; band <= lastRow;
         band += kDeskewBandRows) {
        Span columns;
        if (bandColumns(quad, band, width, columns)) bands[band].push_back(columns);
    }
}

// One rectangle per run of meeting spans of a band, top to bottom, then left to right; the
// last band is cut at the page's bottom.
QList<QRect> mergedBands(BandSpans& bands, int height)
{
    QList<QRect> out;
    for (auto& [band, spans] : bands) {
        std::sort(spans.begin(), spans.end());
        const int rows = std::min(kDeskewBandRows, height - band);
        const auto append = [&out, band, rows](const Span& span) {
            out.append(QRect(QPoint(span.first, band), QSize(span.second - span.first + 1, rows)));
        };
        Span current = spans.front();
        for (const Span& span : spans) {
            if (span.first <= current.second + 1) {
                current.second = std::max(current.second, span.second);
                continue;
            }
            append(current);
            current = span;
        }
        append(current);
    }
    return out;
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
    if (width < 1 || height < 1) return {};
    if (!std::isfinite(angle) || angle == 0.0) return clippedToPage(rects, width, height);

    const PageTurn turn(angle, width, height);
    BandSpans bands;
    for (const QRect& rect : rects) {
        if (!rect.isEmpty()) addBandSpans(turn.quadOf(rect), width, height, bands);
    }
    return mergedBands(bands, height);
}

void burnRectsIntoImage(QImage& image, const QList<QRect>& rects)
{
    if (image.isNull() || rects.isEmpty()) return;
    if (image.format() != QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) return;
    std::uint8_t* pixels = image.bits();  // detaches first: a copy may have another stride
    burnRows(pixels, image.width(), image.height(), image.bytesPerLine(), rects);
}

void burnRectsIntoPlane(std::uint8_t* pixels, int width, int height, const QList<QRect>& rects)
{
    if (!pixels || width < 1 || height < 1) return;
    burnRows(pixels, width, height, width, rects);
}

}  // namespace Tessivo
