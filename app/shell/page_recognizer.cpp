/*
 * Page OCR passes through one process-wide function slot. While the slot is empty the built-in
 * recogniser gets the page itself; otherwise the installed function gets an image view of it.
 */
#include "app/shell/page_recognizer.h"

#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/recognition/qt/ocr_dispatch.h"

#include <utility>

namespace Tessivo {
namespace {

PageRecognizer& installedRecognizer()
{
    static PageRecognizer installed;
    return installed;
}

}  // namespace

OcrPageResult recognizeWithPageEngine(const TessivoCore::BitonalPage& page,
                                      const OcrSettings& settings, const QList<QRect>& exclusions)
{
    const PageRecognizer& installed = installedRecognizer();
    return installed ? installed(bitonalPageView(page), settings, exclusions)
                     : recognizeBitonalPage(page, settings, exclusions);
}

PageRecognizer installPageRecognizer(PageRecognizer replacement)
{
    // The slot has no lock, so a swap during a recognition would race with its read.
    return std::exchange(installedRecognizer(), std::move(replacement));
}

}  // namespace Tessivo
