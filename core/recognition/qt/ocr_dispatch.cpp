#include "core/recognition/qt/ocr_dispatch.h"

#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/recognition/qt/neural_icr_engine_cache.h"
#include "core/recognition/qt/windows_ocr.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Tessivo {
namespace {

constexpr int kMinSide = 16;

double elapsedMs(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1000000.0;
}

// Notes 1: the operating system's OCR reports its own failures in `warning`; it follows
// the fallback reason so that neither is lost.
OcrPageResult runWindowsOcrFallback(const QImage& image, const OcrSettings& settings,
                                    const QList<QRect>& exclusions, const QElapsedTimer& timer,
                                    const QString& reason)
{
    OcrPageResult result = recognizeWithWindowsOcr(image, exclusions, settings.dpiX, settings.dpiY);
    const QString ownWarning = result.warning;
    result.engineUsed = 0;
    result.engineName = QStringLiteral("Windows OCR");
    result.warning = ownWarning.isEmpty() ? reason : reason + QStringLiteral("; ") + ownWarning;
    result.elapsedMs = elapsedMs(timer);
    return result;
}

OcrPageResult neuralFailure(const QString& warning)
{
    OcrPageResult result;
    result.ok = false;
    result.engineUsed = 1;
    result.engineName = QStringLiteral("Neural ICR");
    result.warning = warning;
    return result;
}

bool excluded(const TessivoCore::NeuralIcrWord& word, const QList<QRect>& exclusions)
{
    const QRect box(static_cast<int>(std::floor(word.x)), static_cast<int>(std::floor(word.y)),
                    std::max(1, static_cast<int>(std::ceil(word.width))),
                    std::max(1, static_cast<int>(std::ceil(word.height))));
    for (const QRect& exclusion : exclusions) {
        if (box.intersects(exclusion)) return true;
    }
    return false;
}

QString stageTimings(const TessivoCore::NeuralIcrPageResult& page)
{
    const auto ms = [](double value) { return QString::number(value, 'f', 0); };
    return QStringLiteral(
               "cond %1 | det %2 (infer %8) | crop %9 | rec %3 (infer %10) | hw %4 (infer %11) ms, "
               "hw accepted %5/%6 | %7 lines")
        .arg(ms(page.conditionMs), ms(page.detectMs), ms(page.recognizeMs), ms(page.handwritingMs),
             QString::number(page.handwritingAccepted), QString::number(page.handwritingTried),
             QString::number(page.lines.size()), ms(page.detectInferMs), ms(page.cropMs))
        .arg(ms(page.recognizeInferMs), ms(page.handwritingInferMs));
}

void collectWords(const TessivoCore::NeuralIcrPageResult& page, const QList<QRect>& exclusions,
                  OcrPageResult& result)
{
    QStringList lineTexts;
    for (const TessivoCore::NeuralIcrLine& line : page.lines) {
        QStringList lineWords;
        for (int i = 0; i < line.wordCount; ++i) {
            const std::size_t index =
                static_cast<std::size_t>(line.firstWord) + static_cast<std::size_t>(i);
            if (line.firstWord < 0 || index >= page.words.size()) break;
            const TessivoCore::NeuralIcrWord& source = page.words[index];
            OcrWordBox word;
            word.text = QString::fromStdString(source.text).trimmed();
            if (word.text.isEmpty()) continue;
            word.x = source.x;
            word.y = source.y;
            word.width = source.width;
            word.height = source.height;
            word.confidence = source.confidence;
            word.handwritten = source.handwritten;
            word.line = static_cast<int>(lineTexts.size());
            if (!exclusions.isEmpty() && excluded(source, exclusions)) continue;
            result.words.append(word);
            lineWords.append(word.text);
        }
        if (!lineWords.isEmpty()) lineTexts.append(lineWords.join(QLatin1Char(' ')));
    }
    result.text = lineTexts.join(QLatin1Char('\n'));
}

// recognizePage and recognizeBitonalPage: `image` is what the operating system's OCR reads;
// the neural recogniser reads `bitonal` when it is given, else `image`.
OcrPageResult recognize(const QImage& image, const TessivoCore::BitonalPage* bitonal,
                        const OcrSettings& settings, const QList<QRect>& exclusions)
{
    QElapsedTimer timer;
    timer.start();
    if (settings.engine == 0) {
        OcrPageResult result =
            recognizeWithWindowsOcr(image, exclusions, settings.dpiX, settings.dpiY);
        result.engineUsed = 0;
        result.engineName = QStringLiteral("Windows OCR");
        result.elapsedMs = elapsedMs(timer);
        return result;
    }

    const bool mayFallBack = settings.allowWindowsFallback || settings.engine == 2;
    const auto failOrFallBack = [&](const QString& message) {
        if (mayFallBack)
            return runWindowsOcrFallback(image, settings, exclusions, timer,
                                         message + QStringLiteral(" - used Windows OCR"));
        return neuralFailure(message);
    };

    QString reason;
    std::shared_ptr<TessivoCore::NeuralIcrEngine> engine;
    if (checkNeuralIcrModels(settings.modelDir, &reason)) {
        NeuralIcrAcquisition acquired = acquireNeuralIcrEngine(settings.modelDir, settings.device);
        engine = std::move(acquired.first);
        if (!engine) reason = acquired.second;
    }
    if (!engine) return failOrFallBack(QStringLiteral("Neural ICR unavailable: %1").arg(reason));

    if (image.isNull() || image.width() < kMinSide || image.height() < kMinSide)
        return OcrPageResult{};

    TessivoCore::NeuralIcrPageRequest request;
    QImage gray;
    if (bitonal != nullptr) {
        request.bitonal = bitonal;
    } else {
        gray = image.convertToFormat(QImage::Format_Grayscale8);
        const int width = std::max(0, gray.width());
        request.image = TessivoCore::GrayView{
            gray.constBits(), width, std::max(0, gray.height()),
            width < 1 ? 0 : std::max(static_cast<int>(gray.bytesPerLine()), width)};
    }
    request.dpiX = settings.dpiX;
    request.dpiY = settings.dpiY;
    request.mode = settings.icrMode == 1 ? 1 : settings.icrMode == 2 ? 2 : 0;
    const TessivoCore::NeuralIcrPageResult page = engine->recognize_page(request);
    // The page's error already names the recogniser and the stage ("Neural ICR inference
    // failed: ..."): a second "Neural ICR failed: " in front would only repeat it.
    if (!page.ok) return failOrFallBack(QString::fromStdString(page.error));

    OcrPageResult result;
    result.ok = true;
    result.engineUsed = 1;
    result.engineName =
        QStringLiteral("Neural ICR (%1)").arg(QString::fromStdString(page.deviceSummary));
    result.bitonalConditioned = page.bitonalConditioned;
    result.handwritingTried = page.handwritingTried;
    result.handwritingAccepted = page.handwritingAccepted;
    result.stageTimings = stageTimings(page);
    collectWords(page, exclusions, result);
    result.elapsedMs = elapsedMs(timer);
    return result;
}

}  // namespace

OcrPageResult recognizePage(const QImage& image, const OcrSettings& settings,
                            const QList<QRect>& exclusions)
{
    return recognize(image, nullptr, settings, exclusions);
}

OcrPageResult recognizeBitonalPage(const TessivoCore::BitonalPage& page,
                                   const OcrSettings& settings, const QList<QRect>& exclusions)
{
    return recognize(bitonalPageView(page), page.holds_page() ? &page : nullptr, settings,
                     exclusions);
}

}  // namespace Tessivo
