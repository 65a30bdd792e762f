/*
 * Keeps redaction rectangles in step with a page that is turned or cropped, and blackens them in
 * its pixels. The three rotations hand a corner formula to one shared loop, while cropping clips
 * and shifts. Both burn functions end in the same row-filling helper, which expects one byte per
 * pixel. Right and bottom edges are inclusive throughout, which is where the "- 1" terms come
 * from.
 */
#include "app/workspace/redaction_rects.h"

#include <cstring>

namespace Tessivo {

namespace {

// Clipping by intersection, not by clamping each corner: a rectangle past the right or
// bottom edge must not smear into the last column or row.
void burnRows(std::uint8_t* data, int width, int height, qsizetype bytesPerLine,
              const QList<QRect>& rects)
{
    // The intersection keeps the writes below inside the buffer, even for rectangles with negative
    // or oversized coordinates.
    const QRect page(0, 0, width, height);
    for (const QRect& rect : rects) {
        const QRect clipped = rect.intersected(page);
        if (clipped.isEmpty()) continue;
        for (int y = clipped.top(); y <= clipped.bottom(); ++y)
            std::memset(data + y * bytesPerLine + clipped.left(), 0,
                        static_cast<std::size_t>(clipped.width()));
    }
}

// Passes the inclusive corners of each rectangle to `map`, keeping count and order. The formula
// must return the new top left corner first, or the result would be an inverted rectangle.
template <typename Map>
QList<QRect> remapped(const QList<QRect>& rects, Map map)
{
    QList<QRect> out;
    out.reserve(rects.size());
    for (const QRect& rect : rects)
        out.append(map(rect.left(), rect.top(), rect.right(), rect.bottom()));
    return out;
}

// A QRect made from two points contains both of them, so inclusive edges go in without any
// correction.
QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

}  // namespace

QList<QRect> rotateRectsClockwise(const QList<QRect>& rects, int /*pageWidth*/, int pageHeight)
{
    // Pixel (x, y) moves to (h - 1 - y, x), with h the height before the turn. The old bottom edge
    // becomes the new left one: for h = 100, x 10..19 and y 20..29 become x 70..79 and y 10..19.
    const int h = pageHeight;
    return remapped(rects, [h](int x1, int y1, int x2, int y2) {
        return corners(h - 1 - y2, x1, h - 1 - y1, x2);
    });
}

QList<QRect> rotateRectsCounterClockwise(const QList<QRect>& rects, int pageWidth)
{
    // Pixel (x, y) moves to (y, w - 1 - x), with w the width before the turn, so the old right
    // edge becomes the new top.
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
        // A rectangle wholly outside the crop is dropped, so the result can be shorter than the
        // input. What is kept is measured from the crop's corner.
        const QRect kept = rect.intersected(crop);
        if (!kept.isEmpty()) out.append(kept.translated(-crop.topLeft()));
    }
    return out;
}

void burnRectsIntoImage(QImage& image, const QList<QRect>& rects)
{
    if (image.isNull() || rects.isEmpty()) return;
    // The fill writes one byte per pixel, so another format is converted first and the caller's
    // image becomes greyscale. A failed conversion gives a null image, hence the second test.
    if (image.format() != QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) return;
    // QImage pads its rows, so its own stride is passed; the raw plane below is packed and uses
    // its width.
    burnRows(image.bits(), image.width(), image.height(), image.bytesPerLine(), rects);
}

void burnRectsIntoPlane(std::uint8_t* pixels, int width, int height, const QList<QRect>& rects)
{
    if (!pixels || width < 1 || height < 1) return;
    burnRows(pixels, width, height, width, rects);
}

}  // namespace Tessivo
