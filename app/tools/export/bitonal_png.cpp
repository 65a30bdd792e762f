/*
 * Encodes a page as a 1-bit PNG in memory first and only then hands the bytes to writeOutputFile,
 * so a failed encoding never reaches the file.
 */
#include "app/tools/export/bitonal_png.h"

#include "core/writers/qt/output_file_qt.h"

#include <QBuffer>
#include <QDir>

#include <cmath>

namespace Tessivo {

bool writeBitonalPng(const QImage& bitonalImage, int dpi, const QString& path, QString& error)
{
    if (bitonalImage.isNull()) {
        error = QStringLiteral("cannot write '%1': the page has no image")
                    .arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Thresholding decides each pixel alone, which keeps edges sharp; error diffusion would
    // scatter dots wherever a grey value occurs.
    QImage mono = bitonalImage.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    // PNG stores density per metre and an inch is 0.0254 m: 300 dpi gives 300 / 0.0254 = 11811.02,
    // stored as 11811.
    const int dotsPerMetre = static_cast<int>(std::lround((dpi < 1 ? 300 : dpi) / 0.0254));
    mono.setDotsPerMeterX(dotsPerMetre);
    mono.setDotsPerMeterY(dotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !mono.save(&buffer, "PNG")) {
        error = QStringLiteral("cannot write '%1': the PNG could not be encoded")
                    .arg(QDir::toNativeSeparators(path));
        return false;
    }
    return writeOutputFile(path, bytes, error);
}

}  // namespace Tessivo
