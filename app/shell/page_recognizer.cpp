#include "app/shell/page_recognizer.h"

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

OcrPageResult recognizeWithPageEngine(const QImage& image, const OcrSettings& settings,
                                      const QList<QRect>& exclusions)
{
    const PageRecognizer& installed = installedRecognizer();
    return installed ? installed(image, settings, exclusions)
                     : recognizePage(image, settings, exclusions);
}

PageRecognizer installPageRecognizer(PageRecognizer replacement)
{
    return std::exchange(installedRecognizer(), std::move(replacement));
}

}  // namespace Tessivo
