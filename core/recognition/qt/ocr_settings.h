// The user's OCR preferences and their place in the application settings store
// (organisation "Orvane Labs", application "TessivoEnterprise", keys under "ocr/").
//
// Loaded by the desktop program and the watch-folder worker, saved by the OCR
// preferences; the command line builds the record from its options instead. Each store
// function opens its own settings object, so both may be called from any thread.
#pragma once

#include <QString>

namespace Tessivo {

struct OcrSettings {
    int engine = 0;                    // 0 operating-system OCR, 1 neural recogniser, 2 automatic
    int icrMode = 0;                   // 0 automatic, 1 print only, 2 handwriting
    int device = 0;                    // 0 automatic, 1 CPU only, 2 DirectML
    int dpiX = 300;                    // page resolution, set by the caller for each page
    int dpiY = 0;                      // 0 when equal to dpiX
    QString modelDir;                  // empty: the default model folder
    bool allowWindowsFallback = true;  // engine 1 only; never stored
};

// The defaults above, then "ocr/engine", "ocr/icrMode" and "ocr/device" (missing or not a
// number reads as 0; clamped to 0..2) and "ocr/modelDir" (trimmed). dpiX, dpiY and
// allowWindowsFallback always come back as 300, 0 and true.
OcrSettings loadOcrSettings();

// Writes the four stored fields unclamped; modelDir is trimmed. Does not flush.
void saveOcrSettings(const OcrSettings& settings);

// "Neural ICR" for 1, "Auto" for 2, "Windows OCR" for 0 and any other value.
QString ocrEngineDisplayName(int engine);

}  // namespace Tessivo
