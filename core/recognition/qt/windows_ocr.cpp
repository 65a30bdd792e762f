#include "core/recognition/qt/windows_ocr.h"

#include "platform/ocr/worker/system_ocr_worker_pool.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Tessivo {
namespace {

constexpr int kMinSide = 16;
constexpr int kMaxServiceSide = 4080;

QString failure(const QString& reason)
{
    return QStringLiteral("Windows OCR failed: %1").arg(reason);
}

bool excluded(const QRect& box, const QList<QRect>& exclusions)
{
    for (const QRect& exclusion : exclusions) {
        if (box.intersects(exclusion)) return true;
    }
    return false;
}

// Words back in pixels of the caller's image (`sx`, `sy`: caller's size / working size).
void collectWords(const std::vector<TessivoCore::SystemOcrLine>& lines, double sx, double sy,
                  const QList<QRect>& exclusions, OcrPageResult& result)
{
    QStringList lineTexts;
    for (const auto& line : lines) {
        QStringList lineWords;
        for (const auto& serviceWord : line.words) {
            OcrWordBox word;
            word.text = QString::fromStdString(serviceWord.text).trimmed();
            if (word.text.isEmpty()) continue;
            word.x = static_cast<float>(serviceWord.x * sx);
            word.y = static_cast<float>(serviceWord.y * sy);
            word.width = static_cast<float>(serviceWord.width * sx);
            word.height = static_cast<float>(serviceWord.height * sy);
            word.line = static_cast<int>(lineTexts.size());
            if (!exclusions.isEmpty()) {
                const QRect box(static_cast<int>(std::floor(word.x)),
                                static_cast<int>(std::floor(word.y)),
                                std::max(1, static_cast<int>(std::ceil(word.width))),
                                std::max(1, static_cast<int>(std::ceil(word.height))));
                if (excluded(box, exclusions)) continue;
            }
            lineWords.append(word.text);
            result.words.append(word);
        }
        if (!lineWords.isEmpty()) lineTexts.append(lineWords.join(QLatin1Char(' ')));
    }
    result.text = lineTexts.join(QLatin1Char('\n'));
    result.ok = true;
}

// Dots per metre the service is told: the image's own unless it is Qt's default for new
// images (which stands for "none stated"), else the caller's, else 300 dpi.
std::pair<double, double> pageDotsPerMeter(const QImage& image, int dpiX, int dpiY)
{
    const QImage fresh(1, 1, QImage::Format_Grayscale8);
    if (image.dotsPerMeterX() != fresh.dotsPerMeterX() ||
        image.dotsPerMeterY() != fresh.dotsPerMeterY())
        return {image.dotsPerMeterX(), image.dotsPerMeterY()};
    const int x = dpiX > 0 ? dpiX : 300;
    const int y = dpiX > 0 && dpiY > 0 ? dpiY : x;
    return {x / 0.0254, y / 0.0254};
}

}  // namespace

OcrPageResult recognizeWithWindowsOcr(const QImage& image, const QList<QRect>& exclusions, int dpiX,
                                      int dpiY, std::chrono::milliseconds limit)
{
    OcrPageResult result;
    if (image.isNull() || image.width() < kMinSide || image.height() < kMinSide) return result;

    // Grey pages travel as 8-bit grey: the same pixels as 32-bit RGB for a fraction of the
    // conversion, encoding and decoding time. 1-bit pages that need no scaling stay 1 bpp:
    // the engine reads the same words from them and holds a third less memory per page.
    const bool fitsService = image.width() <= kMaxServiceSide && image.height() <= kMaxServiceSide;
    const bool bitonal =
        image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
    QImage working = image.convertToFormat(bitonal && fitsService ? QImage::Format_Mono
                                           : image.isGrayscale()  ? QImage::Format_Grayscale8
                                                                  : QImage::Format_RGB32);
    double sx = 1.0;
    double sy = 1.0;
    if (!fitsService) {
        const QImage scaled = working.scaled(kMaxServiceSide, kMaxServiceSide, Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation);
        if (!scaled.isNull() && scaled.width() > 0 && scaled.height() > 0) {
            sx = static_cast<double>(image.width()) / scaled.width();
            sy = static_cast<double>(image.height()) / scaled.height();
            working = scaled;
        }
    }

    const auto [dotsPerMeterX, dotsPerMeterY] = pageDotsPerMeter(image, dpiX, dpiY);
    working.setDotsPerMeterX(qRound(dotsPerMeterX / sx));
    working.setDotsPerMeterY(qRound(dotsPerMeterY / sy));

    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        if (buffer.open(QIODevice::WriteOnly)) working.save(&buffer, "BMP");
    }
    if (bmp.isEmpty()) {
        result.warning = failure(QStringLiteral("the page could not be encoded"));
        return result;
    }

    using TessivoCore::SystemOcrOutcome;
    const TessivoCore::SystemOcrPage page = TessivoCore::SystemOcrWorkerPool::shared().recognize(
        reinterpret_cast<const unsigned char*>(bmp.constData()),
        static_cast<std::size_t>(bmp.size()), limit);
    const QString reason = QString::fromStdString(page.reason);
    if (page.outcome == SystemOcrOutcome::unavailable)
        result.warning = QStringLiteral("Windows OCR unavailable: %1").arg(reason);
    else if (page.outcome == SystemOcrOutcome::failed) {
        result.warning = failure(reason);
        result.timedOut = page.timedOut;
    } else
        collectWords(page.lines, sx, sy, exclusions, result);
    return result;
}

}  // namespace Tessivo
