// Redactions carried into the images an export takes from outside the page's current grey
// original (the stored colour original, the pristine scan), so that no exported layer or
// embedded file shows what the user redacted. Used by the MRC colour plane and the embedded
// originals. Any thread.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

namespace Tessivo {

// Paints `rects` (page pixels of a page of `pageSize`) solid black into `image`, each scaled
// to the image's size and widened to whole pixels, so that a scaled rectangle never leaves a
// partly covered edge. Nothing for an empty list, a null image or an empty page size.
void burnRedactions(QImage& image, const QList<QRect>& rects, QSize pageSize);

}  // namespace Tessivo
