// The checks of tessivo-cli's option values, in the order the run applies them, and the
// records they become: the run settings, the OCR preferences and the Bates stamp.
//
// Builds on the parsed command line (cli_command_line.h) and the personal-data category
// parser. Called by the run driver after input collection; main thread.
#pragma once

#include "cli/run/cli_command_line.h"
#include "cli/run/cli_run_settings.h"
#include "cli/run/cli_stop.h"
#include "core/imaging/qt/stamp/stamp_settings.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QString>
#include <QStringList>

namespace Tessivo {

// The OCR engine of an --ocr-engine value, trimmed and lower-cased: "windows", "win",
// "fast", "windowsfast" give 0; "neural", "icr", "neuralicr" give 1; "auto" gives 2.
// Anything else (the empty text too) gives 0 with *ok false. *ok may be null.
int parseOcrEngine(const QString& value, bool* ok = nullptr);

// Checks format, dpi, despeckle, style, stroke, threshold, redact-pii (when given; a blank
// value is refused rather than read as "none"), ocr-engine, icr-mode and ocr-device in that
// order and fills `settings` and `ocr`
// (engine, icrMode, device, the trimmed model folder, fallback allowed; the other fields
// keep their defaults). The first bad value stops the run: "[ERROR] Invalid --<option>
// '<value>' (expected ...).\n", exit 2. A --models-dir that is not an existing folder adds
// "[WARN] --models-dir '<folder>' does not exist.\n" to `warnings` and the run goes on.
// The icr-mode and device are checked even when no OCR will run.
bool readOptionValues(const CliCommandLine& commandLine, CliRunSettings& settings, OcrSettings& ocr,
                      QStringList& warnings, CliStop& stop);

// The barcode and Bates settings, then --bates-start (1..999999999999, checked even
// without --bates-prefix; exit 2 otherwise). Runs after the OCR engine is chosen and the
// dump file opened.
bool readBarcodeAndBatesValues(const CliCommandLine& commandLine, CliRunSettings& settings,
                               CliStop& stop);

// The run's Bates stamp: template "{BATES}", the run's prefix and start number, 6 digits,
// bottom right, 11 pt, white backing box; nothing read from or written to the settings
// store.
StampSettings batesStampSettings(const CliRunSettings& settings);

}  // namespace Tessivo
