// Quarter turns and deskew of the application's page images, and the carrying of
// rectangles through a deskew.
//
// Application side (Qt): wraps the geometry and deskew kernels for QImage pages. A
// Grayscale8 page (any bytes per line) is handed to the kernels without a copy and comes
// back as a new Grayscale8 page; any other format is transformed by Qt. Used by the page
// commands, page intake, the watch-folder worker, the command line and the OCR orientation
// detector. No state: any thread may call these on different pages.
// Angles in degrees, positive when text lines descend to the right.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>

namespace Tessivo {

// The page turned 90 degrees clockwise, counter-clockwise or by 180 degrees. A null page
// comes back unchanged. A non-Grayscale8 page is turned by Qt with smooth transformation
// and keeps whatever format Qt gives it. A Grayscale8 page the kernel refuses (more than
// 268435456 pixels) gives a null QImage.
QImage rotatePageRight(const QImage& page);
QImage rotatePageLeft(const QImage& page);
QImage rotatePage180(const QImage& page);

// The straightened page and, through `angle` (may be null), the estimated skew, reported
// even when the page is left unrotated (skew below 0.15 degree: the page itself comes back,
// sharing its pixels). A null page: angle 0.0, page returned. Grayscale8 pages stay
// Grayscale8; any other format comes back as RGB32 on a white canvas when it was rotated.
QImage deskewPage(const QImage& page, double* angle = nullptr);

// The page straightened by a skew already measured (deskewPage's `angle`), as deskewPage
// straightens it: so that another plane of the same page (its colour scan) takes the very
// turn its gray page took. Grayscale8 stays Grayscale8; any other format comes back as
// RGB32 on a white canvas. The page itself (sharing its pixels) when the skew is below 0.15
// degree or not finite; a null QImage when the kernel refuses a Grayscale8 page.
QImage straightenPage(const QImage& page, double skew);

// Rectangles drawn on a `width` x `height` page before a deskew by `angle` (as reported
// by deskewPage), mapped to the straightened page: bounding boxes clipped to the page, in
// order; invalid, empty and fully clipped rectangles are dropped. Only clips when the
// angle is below 0.15 degree or not finite. Empty list when width or height is below 1.
QList<QRect> rotateRectsForDeskew(const QList<QRect>& rects, int width, int height, double angle);

}  // namespace Tessivo
