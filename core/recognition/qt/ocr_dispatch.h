// The one entry point through which the system recognises a page: engine choice, the
// neural recogniser through its engine cache, fallback to the operating system's OCR,
// exclusion rectangles, transcript and timings.
//
// Called by the desktop program's page OCR, search indexing, summaries and exports, the
// watch-folder worker and the command line, all through the page OCR road of the pipeline
// (core/pipeline/qt/page_recognition.h). Builds on windows_ocr.h and
// neural_icr_engine_cache.h.
#pragma once

#include "core/imaging/bitonal_page.h"
#include "core/recognition/qt/ocr_page_result.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QImage>
#include <QList>
#include <QRect>

namespace Tessivo {

// Recognises `image` with the engine of `settings` and returns its words (boxes in pixels
// of `image`) and transcript. Words whose box, rounded outwards to whole pixels, meets one
// of `exclusions` are dropped.
//  - engine 0: the operating system's OCR, engineName "Windows OCR", no warning added.
//  - engine 1 or 2: the neural recogniser, engineName "Neural ICR (<device summary>)" and
//    stageTimings. When it is unavailable ("Neural ICR unavailable: <why>") or the page
//    fails in it (the page's own error, "Neural ICR inference failed: <why>"), engine 2
//    or allowWindowsFallback gives the operating system's result with that warning +
//    " - used Windows OCR" (followed by the operating system's own warning, if any);
//    otherwise ok false, engineUsed 1, engineName "Neural ICR", that warning and
//    elapsedMs 0.
//  - a null image or one below 16 pixels on a side with a working neural engine: the
//    empty result (ok false, no warning).
// When the operating system's OCR fails (its worker cannot start, dies, or the page runs
// past its time limit), its result is ok false with "Windows OCR failed: <why>" (after the
// fallback reason when it stood in). Never throws except for memory exhaustion. Blocks until
// recognition ends; any thread, several at once.
OcrPageResult recognizePage(const QImage& image, const OcrSettings& settings,
                            const QList<QRect>& exclusions);

// The same for a 1-bit page (settings give its resolution). The neural recogniser unpacks
// it only for its turn at detection, without its isolated specks; the operating system's
// OCR, also as fallback, reads it as it is.
OcrPageResult recognizeBitonalPage(const TessivoCore::BitonalPage& page,
                                   const OcrSettings& settings, const QList<QRect>& exclusions);

}  // namespace Tessivo
