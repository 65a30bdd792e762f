// The engine behind the desktop's page OCR on demand: recognizeBitonalPage (ocr_dispatch.h)
// unless a test has put its own engine in its place, for example one that blocks until
// released so that the waiting side can be watched.
#pragma once

#include "core/imaging/bitonal_page.h"
#include "core/recognition/qt/ocr_page_result.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <functional>

namespace Tessivo {

// A stand-in engine reads the 1-bit page as a Mono image over its rows, valid for the call.
using PageRecognizer =
    std::function<OcrPageResult(const QImage&, const OcrSettings&, const QList<QRect>&)>;

// Recognises with the installed engine. Any thread, several at once, as recognizeBitonalPage.
OcrPageResult recognizeWithPageEngine(const TessivoCore::BitonalPage& page,
                                      const OcrSettings& settings, const QList<QRect>& exclusions);

// Makes `replacement` the engine and returns the one it replaces; an empty function puts
// recognizeBitonalPage back. GUI thread, and only while no recognition runs.
PageRecognizer installPageRecognizer(PageRecognizer replacement);

}  // namespace Tessivo
