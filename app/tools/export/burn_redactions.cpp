/*
 * Scales page rectangles to an image that may differ in size from the page and fills them black,
 * working on a canvas that replaces the caller's image at the end.
 */
#include "app/tools/export/burn_redactions.h"

#include <QPainter>

#include <cmath>

namespace Tessivo {

void burnRedactions(QImage& image, const QList<QRect>& rects, QSize pageSize)
{
    if (rects.isEmpty() || image.isNull() || pageSize.isEmpty()) return;
    // QPainter cannot paint on 8-bit grey or indexed images.
    const QImage::Format format = image.format();
    // Only Grayscale8 gets its own format back; an indexed or mono image returns as RGB32, so
    // callers must not count on an unchanged format.
    const bool convert = format == QImage::Format_Grayscale8 || format == QImage::Format_Indexed8 ||
                         format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
    QImage canvas = convert ? image.convertToFormat(QImage::Format_RGB32) : image;
    const double sx = static_cast<double>(canvas.width()) / pageSize.width();
    const double sy = static_cast<double>(canvas.height()) / pageSize.height();
    {
        // The block ends the painter before the canvas is converted or assigned below.
        QPainter painter(&canvas);
        for (const QRect& rect : rects) {
            if (rect.isEmpty()) continue;
            // Edges round outwards: with a scale of 0.333, x 10 and width 10 run from floor(3.33)
            // = 3 to ceil(6.66) = 7, four pixels.
            const int left = static_cast<int>(std::floor(rect.x() * sx));
            const int top = static_cast<int>(std::floor(rect.y() * sy));
            const int right = static_cast<int>(std::ceil((rect.x() + rect.width()) * sx));
            const int bottom = static_cast<int>(std::ceil((rect.y() + rect.height()) * sy));
            painter.fillRect(QRect(left, top, right - left, bottom - top), Qt::black);
        }
    }
    image = convert ? canvas.convertToFormat(format == QImage::Format_Grayscale8
                                                 ? QImage::Format_Grayscale8
                                                 : QImage::Format_RGB32)
                    : canvas;
}

}  // namespace Tessivo
