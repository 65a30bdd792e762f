// One page's recognition apart from the batch: what the GUI thread copies from a page, and
// the recognition of that copy, which may run on any thread. Its result is taken back into
// the batch on the GUI thread by the page's swap id (PageOcrRoad::apply), so it never lands
// on another page. Used by the window's OCR road (page_ocr_road.h) and the exports.
#pragma once

#include "core/imaging/bitonal_page.h"
#include "core/pipeline/qt/page_recognition.h"
#include "core/recognition/qt/ocr_page_result.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QList>
#include <QRect>

namespace Tessivo {

struct PageOcrJob {
    qint64 swapId = 0;              // the page's identity in the batch
    TessivoCore::BitonalPage page;  // the page's 1-bit page; empty: nothing to recognise
    PageOfFile place;               // names the page when it cannot be read
    OcrSettings settings;
    QList<QRect> exclusions;  // page pixels left unread (redactions)

    bool needed() const { return page.holds_page(); }
};

// The job's page read by the road of every program (recognisePageOfFile) with the page
// engine (page_recognizer.h). Any thread, several at once.
OcrPageResult recognizePageJob(const PageOcrJob& job);

}  // namespace Tessivo
