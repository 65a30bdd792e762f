#include "core/pipeline/qt/uncovered_ink_reading.h"

#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/recognition/uncovered_ink.h"

#include <QTransform>

#include <vector>

namespace Tessivo {

QRect InkRegionReading::toPage(const QRect& box) const
{
    const int width = region.width() + 2 * frame;
    const int height = region.height() + 2 * frame;
    QRect crop = box;
    if (turn == 90)
        crop = QRect(box.y(), height - box.x() - box.width(), box.height(), box.width());
    else if (turn == 270)
        crop = QRect(width - box.y() - box.height(), box.x(), box.height(), box.width());
    return crop.translated(region.topLeft() - QPoint(frame, frame));
}

UncoveredInkReadings readUncoveredInk(const TessivoCore::BitonalPage& page,
                                      const QList<QRect>& words, const OcrSettings& settings,
                                      const PageOfFile& place, const BitonalPageEngine& engine)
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
            reading.result = recognisePageOfFile(bitonalPageOfImage(turned, page.dpi), settings, {},
                                                 place, engine);
            out.readings.push_back(std::move(reading));
        }
    }
    return out;
}

}  // namespace Tessivo
