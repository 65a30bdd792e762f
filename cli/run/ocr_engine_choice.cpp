#include "cli/run/ocr_engine_choice.h"

#include "cli/run/console_output.h"
#include "cli/run/neural_icr_status_line.h"
#include "core/recognition/qt/neural_icr_engine_cache.h"

namespace Tessivo {

void resolveOcrEngine(const CliRunSettings& settings, OcrSettings& ocr)
{
    if (!settings.needOcr) {
        ocr.engine = 0;
        return;
    }
    if (ocr.engine != 1 && ocr.engine != 2) {
        ocr.engine = 0;
        writeStandardOutput(QStringLiteral("OCR engine: Windows OCR (Windows.Media.Ocr)\n"));
        return;
    }
    QString reason;
    if (checkNeuralIcrModels(ocr.modelDir, &reason)) {
        const QString line = neuralIcrStatusLine(ocr.modelDir, ocr.device);
        if (line.startsWith(QLatin1String("Neural ICR ready"))) {
            ocr.engine = 1;
            writeStandardOutput(QStringLiteral("OCR engine: %1\n").arg(line));
            return;
        }
        reason = line;
    }
    writeStandardError(QStringLiteral("[WARN] %1\n[WARN] Falling back to Windows OCR%2.\n")
                           .arg(reason, ocr.engine == 1
                                            ? QStringLiteral(" (--ocr-engine neural requested)")
                                            : QString()));
    ocr.engine = 0;
}

}  // namespace Tessivo
