// Keeping a page's permanent redactions on their content: rectangles carried through the
// quarter turns, deskews and crops of the page, and burned black into its images.
//
// Rectangles are QRects in page pixels with inclusive corners (x2 = x + width - 1). Every
// remap keeps the input order. Used by page intake's re-binarisation and by the page edit
// commands. No state: any thread may call these.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <cstdint>

namespace Tessivo {

// Rectangles of a page `pageHeight` pixels high before it is turned 90 degrees clockwise:
// (x1, y1, x2, y2) becomes (h - 1 - y2, x1, h - 1 - y1, x2). `pageWidth` is not needed by
// the rule and kept for symmetry with the other turns.
QList<QRect> rotateRectsClockwise(const QList<QRect>& rects, int pageWidth, int pageHeight);
// Turned 90 degrees counter-clockwise, `pageWidth` before the turn:
// (x1, y1, x2, y2) becomes (y1, w - 1 - x2, y2, w - 1 - x1).
QList<QRect> rotateRectsCounterClockwise(const QList<QRect>& rects, int pageWidth);
// Turned by 180 degrees: (x1, y1, x2, y2) becomes (w - 1 - x2, h - 1 - y2, w - 1 - x1,
// h - 1 - y1).
QList<QRect> rotateRects180(const QList<QRect>& rects, int pageWidth, int pageHeight);
// The page cut to `crop`: each rectangle intersected with it and moved by (-crop.x,
// -crop.y); rectangles outside the crop are dropped.
QList<QRect> cropRects(const QList<QRect>& rects, const QRect& crop);

// Rows of the bands deskewRects cuts a turned rectangle into.
inline constexpr int kDeskewBandRows = 2;

// Rectangles drawn on a `width` x `height` page before deskewPage straightened it by
// `angle` degrees (as it reports it: the page keeps its size, the content turns by -angle
// about its centre), carried onto the straightened page. A turned rectangle is no rectangle,
// and its bounding box reaches over the words beside it (by the sine of its long side), so
// each becomes bands of kDeskewBandRows rows that together cover it and reach past its edges
// by less than a band's height. Bands of the same rows that meet are merged; the result is
// ordered top to bottom, then left to right, and clipped to the page. A zero or non-finite
// angle only clips. Empty when a side is below 1.
QList<QRect> deskewRects(const QList<QRect>& rects, int width, int height, double angle);

// Fills each rectangle, clipped to the image, with 0 (black). Nothing for a null image or
// an empty list; any format other than Grayscale8 is converted to it first, so that the
// burned page is always grey. A rectangle wholly outside the image burns nothing.
void burnRectsIntoImage(QImage& image, const QList<QRect>& rects);

// The same on a packed plane of `width` x `height` bytes (a page's 1-bit bytes). Nothing
// when a size is below 1 or `pixels` is null.
void burnRectsIntoPlane(std::uint8_t* pixels, int width, int height, const QList<QRect>& rects);

}  // namespace Tessivo
