/*
 * Makes the grey page and the colour original from one flattened image, so both show transparent
 * areas as white.
 */
#include "core/imaging/qt/decoder/decoded_page_images.h"

#include <QPainter>

namespace Tessivo {

QImage flattenAlphaOnWhite(const QImage& image)
{
    if (image.isNull() || !image.hasAlphaChannel()) return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull()) return {};
    // A new QImage holds undefined pixels, and transparent areas let this fill show through.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

bool fillPageImages(const QImage& decoded, bool keepColour, LoadedPage& page)
{
    // Cleared first, so a failure leaves no images of an earlier page behind.
    page.image = QImage();
    page.colorOriginal = QImage();
    const QImage flat = flattenAlphaOnWhite(decoded);
    if (flat.isNull()) return false;
    page.image = flat.convertToFormat(QImage::Format_Grayscale8);
    if (page.image.isNull()) return false;
    if (keepColour && !flat.isGrayscale()) page.colorOriginal = flat;
    return true;
}

}  // namespace Tessivo
