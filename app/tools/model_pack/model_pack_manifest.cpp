/*
 * Composes the text of the model pack manifest, line by line, from the ids, the file list and the
 * staging time.
 */
#include "app/tools/model_pack/model_pack_manifest.h"

#include <QStringList>

namespace Tessivo {

// Only formats and returns the text; the caller writes it. The time is converted to UTC here, so a
// local time may be passed.
QByteArray modelPackManifestText(const QString& packId, const QString& recognizerId,
                                 const QList<ModelPackFile>& files, const QDateTime& stagedUtc)
{
    QStringList lines = {
        QStringLiteral("[pack]"),
        QStringLiteral("name=Tessivo Offline Neural ICR"),
        QStringLiteral("pack_version=1"),
        QStringLiteral("pack=%1").arg(packId),
        QStringLiteral("recognizer=%1").arg(recognizerId),
        QStringLiteral("staged_utc=%1").arg(stagedUtc.toUTC().toString(Qt::ISODate)),
        QStringLiteral("[licenses]"),
        QStringLiteral("ppocr_det.onnx=Apache-2.0 (PaddlePaddle/PaddleOCR PP-OCRv4, ONNX via "
                       "RapidOCR)"),
        QStringLiteral("ppocr_rec.onnx=Apache-2.0 (PaddlePaddle/PaddleOCR)"),
    };
    // The handwriting conversion comes from the same publisher as the table's rows.
    if (packId == QLatin1String("full"))
        lines << QStringLiteral(
            "hw_trocr_*.onnx=MIT (microsoft/unilm TrOCR-small-handwritten, ONNX via Xenova)");
    lines << QStringLiteral("[sha256]");
    // A converted file is deleted after conversion, so listing its digest would name a file that
    // is absent from the folder.
    for (const ModelPackFile& file : files)
        if (!file.convertTokenizer)
            lines << QStringLiteral("%1=%2").arg(file.fileName, file.expectedSha256);
    // join() puts line feeds only between lines; the last one is added here.
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

}  // namespace Tessivo
