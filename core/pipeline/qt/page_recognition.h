// The one road by which every program reads the text of a page it has binarised: the command
// line's OCR step, the watch folder's jobs and the desktop's page OCR on demand (Find, the
// personal-data scan, exports, indexing). Both engines read the page's 1-bit page without its
// isolated specks, and a page that could not be read is named, with its file, in the
// result's warning, with what to do when it ran past the time limit.
//
// Builds on the speck filter (core/imaging/cleanup/isolated_specks.h) and the OCR dispatch
// (ocr_dispatch.h). No state: any thread, several at once.
#pragma once

#include "core/imaging/bitonal_page.h"
#include "core/recognition/qt/ocr_page_result.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

namespace Tessivo {

// Where a page comes from, for the messages that name it.
struct PageOfFile {
    QString file;    // the file as the program names it to its user
    int number = 0;  // 1-based number of the page in that file
};

// What reads a page: recognizeBitonalPage (ocr_dispatch.h) unless a caller puts another in
// its place (the desktop's stand-in engines of its tests).
using BitonalPageEngine = std::function<OcrPageResult(const TessivoCore::BitonalPage&,
                                                      const OcrSettings&, const QList<QRect>&)>;

// Reads `page` with the engine of `settings` (dpiX and dpiY set for the page), dropping words
// that meet `exclusions` (page pixels), as recognizeBitonalPage does, with these differences:
//  (1) a page holding more than kIsolatedSpecksWorthRemoving isolated specks is read from a
//      copy without them, whichever engine reads it: a clean blank sheet binarises into tens of
//      thousands of them under the default style, which the engines take minutes over and
//      find no word in;
//  (2) a reading that throws (memory exhaustion included) is a failed one, its text the
//      warning;
//  (3) a failed reading (ok false) with a warning has the warning replaced by
//      unreadPageText(place, result).
// `engine` empty: recognizeBitonalPage.
OcrPageResult recognisePageOfFile(const TessivoCore::BitonalPage& page, const OcrSettings& settings,
                                  const QList<QRect>& exclusions, const PageOfFile& place,
                                  const BitonalPageEngine& engine = {});

// "Page <number> of '<file>' could not be read: <warning>." (the warning's own full stop not
// doubled), followed, for a page past the operating system's OCR time limit (timedOut), by
// " Despeckle it, or leave it out if it is blank, and read it again.".
QString unreadPageText(const PageOfFile& place, const OcrPageResult& result);

// A Grayscale8 page (or any image, converted) as a 1-bit page: below 128 is ink; `dpi` is
// kept with it. An empty record for a null image.
TessivoCore::BitonalPage bitonalPageOfImage(const QImage& image, int dpi);

}  // namespace Tessivo
