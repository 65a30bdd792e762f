#include "platform/ocr/system_ocr_engine.h"

#include "platform/ocr/soft_strokes.h"
#include "platform/ocr/user_ocr_languages.h"

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <exception>
#include <mutex>

namespace TessivoCore {
namespace {

// Tesseract prints its diagnostics through one process-wide setting; pointing it at
// /dev/null once, before any engine exists, keeps every engine silent. Setting it later,
// per engine, would race with engines running on other threads.
void silence_engine_messages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        tesseract::TessBaseAPI api;
        api.SetVariable("debug_file", "/dev/null");
    });
}

bool is_text_language(const std::string& language)
{
    return language != "osd" && language != "equ";
}

struct PixDestroyer {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};

}  // namespace

std::vector<std::string> SystemOcrEngine::available_recognizer_languages()
{
    silence_engine_messages();
    std::vector<std::string> languages;
    try {
        // Tesseract lists its data folder only once an initialisation has resolved that
        // folder; one for a language that cannot exist resolves it without loading a model.
        tesseract::TessBaseAPI probe;
        probe.Init(nullptr, "tessivo-no-such-language");
        probe.GetAvailableLanguagesAsVector(&languages);
    } catch (const std::exception&) {
        return {};
    }
    languages.erase(std::remove_if(languages.begin(), languages.end(),
                                   [](const std::string& l) { return !is_text_language(l); }),
                    languages.end());
    return languages;
}

std::unique_ptr<SystemOcrEngine> SystemOcrEngine::try_create_from_user_profile_languages()
{
    const std::vector<std::string> installed = available_recognizer_languages();
    for (const auto& language : user_ocr_languages()) {
        if (std::find(installed.begin(), installed.end(), language) != installed.end())
            return try_create_from_language(language);
    }
    return nullptr;
}

std::unique_ptr<SystemOcrEngine> SystemOcrEngine::try_create_from_language(
    const std::string& language)
{
    if (language.empty() || !is_text_language(language) ||
        language.find_first_of("+~/") != std::string::npos)
        return nullptr;
    silence_engine_messages();
    try {
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        if (api->Init(nullptr, language.c_str(), tesseract::OEM_DEFAULT) != 0) return nullptr;
        // Only upright text is read: vertical-text layout would turn sideways lines and
        // read them, which the service this engine stands in for does not do.
        if (!api->SetVariable("textord_tabfind_vertical_text", "0")) return nullptr;
        api->SetPageSegMode(tesseract::PSM_AUTO);
        return std::unique_ptr<SystemOcrEngine>(new SystemOcrEngine(std::move(api), language));
    } catch (const std::exception&) {
        return nullptr;
    }
}

SystemOcrEngine::SystemOcrEngine(std::unique_ptr<tesseract::TessBaseAPI> api, std::string language)
    : api_(std::move(api)), language_(std::move(language))
{
}

SystemOcrEngine::~SystemOcrEngine()
{
    if (api_) api_->End();
}

bool SystemOcrEngine::recognize(const SystemOcrBitmap& bitmap, std::vector<SystemOcrLine>& lines,
                                std::string& error)
{
    lines.clear();
    // Each call has a thread of its own and several calls may run at once: the engine's
    // OpenMP teams would only crowd them (and spin-wait), so this thread runs alone.
    omp_set_max_active_levels(0);
    try {
        // The engine keeps a copy of its own: the softened page can go at once, which
        // spares a worker a grey page's worth of memory while it reads.
        std::unique_ptr<Pix, PixDestroyer> soft(copy_with_soft_strokes(bitmap.pix()));
        api_->SetImage(soft ? soft.get() : bitmap.pix());
        soft.reset();
        if (api_->Recognize(nullptr) != 0) {
            error = "the engine could not recognise the page";
            return false;
        }
        std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
        if (!it) return true;  // nothing on the page
        SystemOcrLine line;
        do {
            // A blank page or a picture block has no word at the iterator's position.
            if (it->Empty(tesseract::RIL_WORD)) continue;
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) && !line.words.empty()) {
                lines.push_back(std::move(line));
                line = SystemOcrLine();
            }
            tesseract::Orientation orientation = tesseract::ORIENTATION_PAGE_UP;
            tesseract::WritingDirection direction;
            tesseract::TextlineOrder order;
            float deskew = 0.0f;
            it->Orientation(&orientation, &direction, &order, &deskew);
            if (orientation != tesseract::ORIENTATION_PAGE_UP) continue;
            const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!text || !it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
                continue;
            line.words.push_back({text.get(), static_cast<float>(left), static_cast<float>(top),
                                  static_cast<float>(right - left),
                                  static_cast<float>(bottom - top)});
        } while (it->Next(tesseract::RIL_WORD));
        if (!line.words.empty()) lines.push_back(std::move(line));
        api_->Clear();
        return true;
    } catch (const std::exception& e) {
        lines.clear();
        error = std::string("the engine failed: ") + e.what();
        return false;
    }
}

}  // namespace TessivoCore
