// The engine behind the desktop's page OCR on demand: recognizePage (ocr_dispatch.h) unless a
// test has put its own engine in its place, for example one that blocks until released so
// that the waiting side can be watched.
#pragma once

#include "core/recognition/qt/ocr_page_result.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <functional>

namespace Tessivo {

using PageRecognizer =
    std::function<OcrPageResult(const QImage&, const OcrSettings&, const QList<QRect>&)>;

// Recognises with the installed engine. Any thread, several at once, as recognizePage.
OcrPageResult recognizeWithPageEngine(const QImage& image, const OcrSettings& settings,
                                      const QList<QRect>& exclusions);

// Makes `replacement` the engine and returns the one it replaces; an empty function puts
// recognizePage back. GUI thread, and only while no recognition runs.
PageRecognizer installPageRecognizer(PageRecognizer replacement);

}  // namespace Tessivo
