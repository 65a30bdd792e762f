#include "core/imaging/qt/adapters/page_cleanup_adapters.h"

#include "core/imaging/cleanup/bleed_through_suppression.h"
#include "core/imaging/cleanup/border_cleanup.h"
#include "core/imaging/cleanup/punch_hole_removal.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"

#include <algorithm>
#include <utility>

namespace Tessivo {

namespace {

QImage asGrayscale(const QImage& page)
{
    return page.format() == QImage::Format_Grayscale8
               ? page
               : page.convertToFormat(QImage::Format_Grayscale8);
}

// The page's pixels for writing in place, as Grayscale8; null for a null page. A page
// shared with another holder is copied first (QImage detaches), so that holder keeps its
// pixels.
TessivoCore::MutableGrayView writableGrayView(QImage& page)
{
    if (page.isNull()) return {};
    if (page.format() != QImage::Format_Grayscale8)
        page = page.convertToFormat(QImage::Format_Grayscale8);
    uchar* bits = page.bits();
    if (bits == nullptr) return {};
    return {bits, page.width(), page.height(), static_cast<int>(page.bytesPerLine())};
}

}  // namespace

QImage cleanPageBorders(const QImage& page, bool crop, QRect* content)
{
    if (page.isNull()) {
        if (content) *content = QRect();
        return page;
    }
    const QImage gray = asGrayscale(page);
    TessivoCore::PixelBox box;
    TessivoCore::GrayBuffer cleaned =
        TessivoCore::clean_borders_gray(grayViewOf(gray), crop, content ? &box : nullptr);
    if (content)
        *content = box.empty() ? QRect(0, 0, page.width(), page.height()) : rectFromPixelBox(box);
    return imageFromGrayBuffer(std::move(cleaned));
}

QImage removePunchHoles(const QImage& page, int dpi, int* holes)
{
    if (holes) *holes = 0;
    if (page.isNull()) return page;
    const QImage gray = asGrayscale(page);
    return imageFromGrayBuffer(
        TessivoCore::remove_punch_holes_gray(grayViewOf(gray), std::clamp(dpi, 100, 1200), holes));
}

bool whitenPageBorders(QImage& page)
{
    return TessivoCore::whiten_borders_gray(writableGrayView(page));
}

int fillPunchHoles(QImage& page, int dpi)
{
    return TessivoCore::fill_punch_holes_gray(writableGrayView(page), std::clamp(dpi, 100, 1200));
}

QImage suppressBleedThrough(const QImage& page)
{
    if (page.isNull()) return page;
    const QImage gray = asGrayscale(page);
    return imageFromGrayBuffer(TessivoCore::suppress_bleed_through_gray(grayViewOf(gray)));
}

bool clearBleedThrough(QImage& page)
{
    return TessivoCore::clear_bleed_through_gray(writableGrayView(page));
}

}  // namespace Tessivo
