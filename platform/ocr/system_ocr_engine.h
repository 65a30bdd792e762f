// The operating system's OCR engine, on Tesseract: one engine for one language, made for
// one recognition call and used by one thread.
//
// Configured to read as the desktop service does: fully automatic layout, and only text
// that stands upright on the page. Text turned by 90 degrees is not read (vertical-text
// layout is off and words not oriented page-up are dropped), which the orientation
// detector relies on. The engine writes nothing to the console. Used by the
// application's OCR worker.
#pragma once

#include "platform/ocr/system_ocr_bitmap.h"
#include "platform/ocr/system_ocr_line.h"

#include <memory>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace TessivoCore {

class SystemOcrEngine {
public:
    // An engine for the first of the user's languages (user_ocr_languages.h) that is
    // installed; null when none of them is.
    static std::unique_ptr<SystemOcrEngine> try_create_from_user_profile_languages();

    // The installed recognition languages in the engine's sorted order, without the
    // engine's own non-text models "osd" (orientation and script) and "equ" (equations).
    // The engine's data folder is its default one, or TESSDATA_PREFIX when set.
    static std::vector<std::string> available_recognizer_languages();

    // An engine for one installed language (a code from the list above); null when the
    // language is not installed or its data cannot be loaded.
    static std::unique_ptr<SystemOcrEngine> try_create_from_language(const std::string& language);

    ~SystemOcrEngine();
    SystemOcrEngine(const SystemOcrEngine&) = delete;
    SystemOcrEngine& operator=(const SystemOcrEngine&) = delete;

    const std::string& language() const { return language_; }

    // Recognises the whole bitmap on the calling thread alone (the engine's own parallel
    // regions are switched off for that thread). On success `lines` holds the upright lines in
    // reading order (empty for a blank page) and the result is true; on failure the result is
    // false, `lines` is empty and `error` says why. Boxes are in pixels of `bitmap`. A
    // black-and-white bitmap is read as a grey copy with softened strokes (soft_strokes.h).
    bool recognize(const SystemOcrBitmap& bitmap, std::vector<SystemOcrLine>& lines,
                   std::string& error);

private:
    SystemOcrEngine(std::unique_ptr<tesseract::TessBaseAPI> api, std::string language);
    std::unique_ptr<tesseract::TessBaseAPI> api_;
    std::string language_;
};

}  // namespace TessivoCore
