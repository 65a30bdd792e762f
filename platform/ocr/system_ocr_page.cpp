#include "platform/ocr/system_ocr_page.h"

#include "platform/ocr/system_ocr_bitmap.h"
#include "platform/ocr/system_ocr_engine.h"

#include <exception>
#include <memory>

namespace TessivoCore {
namespace {

std::unique_ptr<SystemOcrEngine> create_engine(std::string& reason)
{
    auto engine = SystemOcrEngine::try_create_from_user_profile_languages();
    if (engine) return engine;
    const std::vector<std::string> languages = SystemOcrEngine::available_recognizer_languages();
    if (languages.empty()) {
        reason = "no OCR language installed";
        return nullptr;
    }
    engine = SystemOcrEngine::try_create_from_language(languages.front());
    if (!engine) reason = "the OCR language '" + languages.front() + "' could not be loaded";
    return engine;
}

}  // namespace

// The engine is made per page (about 0.1 s) so that no page's reading depends on the
// pages before it.
SystemOcrPage read_system_ocr_page(const unsigned char* bmp, std::size_t size)
{
    SystemOcrPage page;
    try {
        const auto engine = create_engine(page.reason);
        if (!engine) {
            page.outcome = SystemOcrOutcome::unavailable;
            return page;
        }
        const auto bitmap = SystemOcrBitmap::decode_bmp(bmp, size, page.reason);
        if (!bitmap) return page;
        // A black-and-white page is read without its isolated specks, and not at all when
        // nothing on it is of a glyph's height: the engine finds no word there, slowly.
        SpeckSurvey survey;
        const auto cleaned = bitmap->without_isolated_specks(survey);
        const bool bitonal = bitmap->depth() == 1;
        if (!bitonal || survey.textLikeParts > 0) {
            if (!engine->recognize(cleaned ? *cleaned : *bitmap, page.lines, page.reason))
                return page;
        }
        page.outcome = SystemOcrOutcome::read;
    } catch (const std::exception& e) {
        page = SystemOcrPage();
        page.reason = e.what();
    }
    return page;
}

}  // namespace TessivoCore
