#include "core/recognition/qt/uncovered_ink_reading.h"

#include "core/imaging/bit_packing.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/recognition/qt/ocr_dispatch.h"
#include "core/recognition/uncovered_ink.h"

#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Tessivo {
namespace {

// The crop's rows side by side, packed: below 128 is ink.
TessivoCore::BitonalPage packed(const QImage& gray, int dpi)
{
    const int width = gray.width();
    std::vector<std::uint8_t> bytes(std::size_t(width) * std::size_t(gray.height()));
    for (int y = 0; y < gray.height(); ++y)
        std::copy_n(gray.constScanLine(y), width, bytes.data() + std::size_t(y) * width);
    return TessivoCore::pack_bitonal_page(bytes.data(), width, gray.height(), 128, dpi);
}

}  // namespace

QRect InkRegionReading::toPage(const QRect& box) const
{
    const QRect crop =
        turn == 90
            ? QRect(box.y(), region.height() - box.x() - box.width(), box.height(), box.width())
            : QRect(region.width() - box.y() - box.height(), box.x(), box.height(), box.width());
    return crop.translated(region.topLeft());
}

UncoveredInkReadings readUncoveredInk(const TessivoCore::BitonalPage& page,
                                      const QList<QRect>& words, const OcrSettings& settings)
{
    UncoveredInkReadings out;
    std::vector<TessivoCore::PixelBox> boxes;
    boxes.reserve(std::size_t(words.size()));
    for (const QRect& word : words)
        if (const auto box = pixelBoxFromRect(word)) boxes.push_back(*box);
    const TessivoCore::UncoveredInk ink = TessivoCore::find_uncovered_ink(page, boxes);
    out.leftUnread = ink.leftUnread;
    if (ink.regions.empty()) return out;

    const QImage view = bitonalPageView(page);
    for (const TessivoCore::PixelBox& region : ink.regions) {
        const QImage crop =
            view.copy(rectFromPixelBox(region)).convertToFormat(QImage::Format_Grayscale8);
        if (crop.isNull()) continue;
        for (const int turn : {90, 270}) {
            InkRegionReading reading;
            reading.region = rectFromPixelBox(region);
            reading.turn = turn;
            const QImage turned =
                crop.transformed(QTransform().rotate(turn), Qt::FastTransformation);
            reading.result = recognizeBitonalPage(packed(turned, page.dpi), settings, {});
            out.readings.push_back(std::move(reading));
        }
    }
    return out;
}

}  // namespace Tessivo
