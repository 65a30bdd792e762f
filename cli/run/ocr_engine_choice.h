// Which OCR engine a tessivo-cli run uses, decided once before the first page and
// reported on the console.
//
// Builds on the neural recogniser's model check and the status line
// (neural_icr_status_line.h). Called by the run driver; main thread.
#pragma once

#include "cli/run/cli_run_settings.h"
#include "core/recognition/qt/ocr_settings.h"

namespace Tessivo {

// Sets ocr.engine to the engine really used, 0 or 1. Without settings.needOcr: 0, nothing
// printed. Engine 0 asked: "OCR engine: Windows OCR (Windows.Media.Ocr)". Engine 1 or 2
// (automatic) asked: 1 with "OCR engine: <status line>" when the models check out and the
// status line reads "Neural ICR ready..."; otherwise 0 with "[WARN] <reason>" and
// "[WARN] Falling back to Windows OCR[ (--ocr-engine neural requested)]." on standard
// error, the part in brackets only when engine 1 was asked.
void resolveOcrEngine(const CliRunSettings& settings, OcrSettings& ocr);

}  // namespace Tessivo
