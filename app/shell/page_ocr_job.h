// One page's recognition apart from the batch: what the GUI thread copies from a page, and
// the recognition of that copy, which may run on any thread. Its result is taken back into
// the batch on the GUI thread by the page's swap id (MainWindow::applyPageOcr), so it never
// lands on another page. Used by MainWindow's page OCR, OCR indexing and exports.
#pragma once

#include "core/recognition/qt/ocr_page_result.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QImage>
#include <QList>
#include <QRect>

namespace Tessivo {

struct PageOcrJob {
    qint64 swapId = 0;  // the page's identity in the batch
    QImage image;       // null: nothing to recognise
    OcrSettings settings;
    QList<QRect> exclusions;  // page pixels left unread (redactions)

    bool needed() const { return !image.isNull(); }
};

// The page engine (page_recognizer.h) on the job's copies. Any thread, several at once.
OcrPageResult recognizePageJob(const PageOcrJob& job);

}  // namespace Tessivo
