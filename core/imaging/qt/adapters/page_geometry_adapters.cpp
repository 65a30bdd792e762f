#include "core/imaging/qt/adapters/page_geometry_adapters.h"

#include "core/imaging/geometry/deskew_kernels.h"
#include "core/imaging/geometry/geometry_kernels.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"

#include <QPainter>
#include <QTransform>

#include <cmath>
#include <vector>

namespace Tessivo {

namespace {

using GrayKernel = TessivoCore::GrayBuffer (*)(TessivoCore::GrayView);

QImage turnPage(const QImage& page, GrayKernel kernel, qreal degrees)
{
    if (page.isNull()) return page;
    if (page.format() == QImage::Format_Grayscale8)
        return imageFromGrayBuffer(kernel(grayViewOf(page)));
    return page.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
}

}  // namespace

QImage rotatePageRight(const QImage& page)
{
    return turnPage(page, &TessivoCore::rotate_gray_cw, 90);
}

QImage rotatePageLeft(const QImage& page)
{
    return turnPage(page, &TessivoCore::rotate_gray_ccw, -90);
}

QImage rotatePage180(const QImage& page)
{
    return turnPage(page, &TessivoCore::rotate_gray_180, 180);
}

QImage deskewPage(const QImage& page, double* angle)
{
    if (angle) *angle = 0.0;
    if (page.isNull()) return page;
    double skew = 0.0;
    if (page.format() == QImage::Format_Grayscale8) {
        const TessivoCore::GrayView view = grayViewOf(page);
        if (!view.acceptable()) return {};
        skew = TessivoCore::estimate_skew_degrees(view);
    } else {
        skew = TessivoCore::estimate_skew_degrees(
            grayViewOf(page.convertToFormat(QImage::Format_Grayscale8)));
    }
    if (angle) *angle = skew;
    return straightenPage(page, skew);
}

QImage straightenPage(const QImage& page, double skew)
{
    // A level page comes back as it is rather than copied: one page less in memory while a
    // page is prepared.
    if (page.isNull() || !std::isfinite(skew) || std::abs(skew) < TessivoCore::kMinDeskewDegrees)
        return page;
    if (page.format() == QImage::Format_Grayscale8) {
        const TessivoCore::GrayView view = grayViewOf(page);
        if (!view.acceptable()) return {};
        return imageFromGrayBuffer(TessivoCore::straighten_gray(view, skew));
    }

    const QImage source = page.convertToFormat(QImage::Format_RGB32);
    QImage canvas(page.size(), QImage::Format_RGB32);
    if (canvas.isNull()) return {};
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The same turn as the gray kernel: the content by -skew about the page centre (the
    // kernel's centre (w - 1) / 2 of pixel indexes is w / 2 in Qt's pixel-edge coordinates).
    painter.translate(page.width() * 0.5, page.height() * 0.5);
    painter.rotate(-skew);
    painter.translate(-page.width() * 0.5, -page.height() * 0.5);
    painter.drawImage(0, 0, source);
    painter.end();
    return canvas;
}

QList<QRect> rotateRectsForDeskew(const QList<QRect>& rects, int width, int height, double angle)
{
    QList<QRect> result;
    if (rects.isEmpty() || width < 1 || height < 1) return result;
    std::vector<TessivoCore::PixelBox> boxes;
    boxes.reserve(static_cast<std::size_t>(rects.size()));
    for (const QRect& rect : rects) {
        if (const auto box = pixelBoxFromRect(rect)) boxes.push_back(*box);
    }
    for (const TessivoCore::PixelBox& box :
         TessivoCore::rotate_boxes_for_deskew(boxes, width, height, angle))
        result.append(rectFromPixelBox(box));
    return result;
}

}  // namespace Tessivo
