#include "core/recognition/windows_ocr.h"

#include "platform/ocr/system_ocr_engine.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Tessivo {
namespace {

constexpr int kMinSide = 16;
constexpr int kMaxServiceSide = 4080;

// What the worker thread reads and fills; it belongs to the caller, who waits on the join.
struct WindowsOcrCapture {
    const QByteArray& bmp;
    double sx;
    double sy;
    const QList<QRect>& exclusions;
    OcrPageResult& result;
};

QString failure(const QString& reason)
{
    return QStringLiteral("Windows OCR failed: %1").arg(reason);
}

// The user's language, else the first installed one; null with `reason` set otherwise.
std::unique_ptr<TessivoCore::SystemOcrEngine> createEngine(QString& reason)
{
    using TessivoCore::SystemOcrEngine;
    auto engine = SystemOcrEngine::try_create_from_user_profile_languages();
    if (engine) return engine;
    const std::vector<std::string> languages = SystemOcrEngine::available_recognizer_languages();
    if (languages.empty()) {
        reason = QStringLiteral("no OCR language installed");
        return nullptr;
    }
    engine = SystemOcrEngine::try_create_from_language(languages.front());
    if (!engine) {
        reason = QStringLiteral("the OCR language '%1' could not be loaded")
                     .arg(QString::fromStdString(languages.front()));
    }
    return engine;
}

bool excluded(const QRect& box, const QList<QRect>& exclusions)
{
    for (const QRect& exclusion : exclusions) {
        if (box.intersects(exclusion)) return true;
    }
    return false;
}

void collectWords(const std::vector<TessivoCore::SystemOcrLine>& lines,
                  const WindowsOcrCapture& capture)
{
    QStringList lineTexts;
    for (const auto& line : lines) {
        QStringList lineWords;
        for (const auto& serviceWord : line.words) {
            OcrWordBox word;
            word.text = QString::fromStdString(serviceWord.text).trimmed();
            if (word.text.isEmpty()) continue;
            word.x = static_cast<float>(serviceWord.x * capture.sx);
            word.y = static_cast<float>(serviceWord.y * capture.sy);
            word.width = static_cast<float>(serviceWord.width * capture.sx);
            word.height = static_cast<float>(serviceWord.height * capture.sy);
            if (!capture.exclusions.isEmpty()) {
                const QRect box(static_cast<int>(std::floor(word.x)),
                                static_cast<int>(std::floor(word.y)),
                                std::max(1, static_cast<int>(std::ceil(word.width))),
                                std::max(1, static_cast<int>(std::ceil(word.height))));
                if (excluded(box, capture.exclusions)) continue;
            }
            lineWords.append(word.text);
            capture.result.words.append(word);
        }
        if (!lineWords.isEmpty()) lineTexts.append(lineWords.join(QLatin1Char(' ')));
    }
    capture.result.text = lineTexts.join(QLatin1Char('\n'));
    capture.result.ok = true;
}

// Body of the worker thread. Notes: (1) the engine is made per call (about 0.1 s), so
// calls share nothing; (2) nothing may escape a thread body, so failures become warnings.
void windowsOcrWorker(WindowsOcrCapture& capture)
{
    OcrPageResult& result = capture.result;
    try {
        QString reason;
        const auto engine = createEngine(reason);
        if (!engine) {
            result.warning = QStringLiteral("Windows OCR unavailable: %1").arg(reason);
            return;
        }
        std::string error;
        const auto bitmap = TessivoCore::SystemOcrBitmap::decode_bmp(
            reinterpret_cast<const unsigned char*>(capture.bmp.constData()),
            static_cast<std::size_t>(capture.bmp.size()), error);
        std::vector<TessivoCore::SystemOcrLine> lines;
        if (!bitmap || !engine->recognize(*bitmap, lines, error)) {
            result.warning = failure(QString::fromStdString(error));
            return;
        }
        collectWords(lines, capture);
    } catch (const std::exception& e) {
        result = OcrPageResult();
        result.warning = failure(QString::fromUtf8(e.what()));
    }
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
                                      int dpiY)
{
    OcrPageResult result;
    if (image.isNull() || image.width() < kMinSide || image.height() < kMinSide) return result;

    // Grey pages (the usual case) travel as 8-bit grey: the same pixels as 32-bit RGB for
    // a fraction of the conversion, encoding and decoding time.
    QImage working = image.convertToFormat(image.isGrayscale() ? QImage::Format_Grayscale8
                                                               : QImage::Format_RGB32);
    double sx = 1.0;
    double sy = 1.0;
    if (working.width() > kMaxServiceSide || working.height() > kMaxServiceSide) {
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

    WindowsOcrCapture capture{bmp, sx, sy, exclusions, result};
    std::thread worker(windowsOcrWorker, std::ref(capture));
    worker.join();
    return result;
}

}  // namespace Tessivo
