// Page recognition with the operating system's OCR service ("Windows OCR"; on Linux the
// service is Tesseract, platform/ocr/).
//
// The engine behind engine 0 of the OCR dispatcher, its fallback when the neural
// recogniser cannot run, and the reader of the OCR orientation detector. Builds on the
// OCR records (ocr_page_result.h) and the platform OCR engine.
#pragma once

#include "core/recognition/qt/ocr_page_result.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <chrono>

namespace Tessivo {

// The longest a page may take. Ordinary A4 pages take seconds; a speckled sheet can keep
// the engine in its page layout for many minutes, holding up a whole batch.
inline constexpr std::chrono::milliseconds kWindowsOcrPageLimit = std::chrono::minutes(2);

// Recognises `image` (any format) and returns its words with boxes in pixels of `image`,
// whatever size the service worked at: a page larger than 4080 pixels on a side is read
// at a copy fitted inside 4080 x 4080 and its boxes are scaled back. The service is told
// the image's own resolution, or `dpiX` by `dpiY` (dots per inch; dpiY 0: as dpiX) when
// the image states none (it is at Qt's default for new images), or 300 dpi when neither
// does (dpiX 0); scaled with the copy. Words whose box, rounded outwards to whole pixels,
// overlaps one of `exclusions` (pixels of `image`) are dropped, and so is a line left
// without words. Every word has confidence -1 and handwritten false.
//
// Fills only `words`, `text`, `ok`, `warning` and `timedOut`: ok is true when the service ran to
// the end, also on a blank page (no words, empty text). A null image or one narrower or lower than
// 16 pixels gives the empty result without a warning. Otherwise a call that finds no installed OCR
// language, or fails, gives ok false and a warning that says so
// ("Windows OCR unavailable: <why>", "Windows OCR failed: <why>"); a page not read within
// `limit` fails with "Windows OCR failed: the page took longer than the <limit> s time
// limit" and timedOut set.
//
// The service runs in an OCR worker process borrowed from the process's pool
// (system_ocr_worker_pool.h) for the call; it is killed when the limit passes and started
// again for its next page. Blocks until the page is read or the
// limit passes; re-entrant, any thread may call it. Never throws.
OcrPageResult recognizeWithWindowsOcr(const QImage& image, const QList<QRect>& exclusions, int dpiX,
                                      int dpiY,
                                      std::chrono::milliseconds limit = kWindowsOcrPageLimit);

}  // namespace Tessivo
