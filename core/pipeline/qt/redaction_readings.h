// The readings a page gets beyond its own so that redaction finds personal data however the
// sheet was fed or printed: turned, upside down, straightened, as light text on dark (the
// whole page, or the dark bands of a light one) and the ink no word covers read turned.
//
// Builds on page recognition (the one OCR road), the OCR orientation test and readability
// score, the uncovered ink reading and the dark band copies. Used by the command line's
// redaction; written for any program's page pipeline that redacts. No state: any thread.
#pragma once

#include "core/imaging/bitonal_page.h"
#include "core/pipeline/qt/dark_band_reading.h"
#include "core/pipeline/qt/page_recognition.h"
#include "core/recognition/qt/ocr_page_result.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <functional>
#include <string>

namespace Tessivo {

// Copies of a page made from its gray page before binarisation, which the readings need.
struct RedactionCopies {
    // A page skewed by 1 degree or more, straightened by `skewDegrees` and binarised; else
    // empty.
    TessivoCore::BitonalPage straightened;
    double skewDegrees = 0.0;
    // A page more than half dark, inverted and binarised; else empty.
    TessivoCore::BitonalPage inverted;
    // A lighter page's dark bands, inverted (dark_band_reading.h).
    DarkBandCopies darkBands;
};

// Binarises a Grayscale8 page as the program binarises its pages, into `page`; false with
// `failure` (UTF-8) when it cannot.
using GrayBinariser =
    std::function<bool(const QImage& gray, TessivoCore::BitonalPage& page, std::string& failure)>;

// The copies of the Grayscale8 page `gray` (`dpi` pixels per inch) that the readings need;
// `straighten` false leaves out the straightened copy (the page was deskewed). False with
// `failure` set when `binarise` fails on a copy: without that reading the page cannot be
// redacted as asked. std::bad_alloc propagates.
bool makeRedactionCopies(const QImage& gray, int dpi, bool straighten,
                         const GrayBinariser& binarise, RedactionCopies& copies,
                         std::string& failure);

// The boxes of personal data among a reading's words, in pixels of the image read.
using PiiFinder = std::function<QList<QRect>(const OcrPageResult& reading)>;

struct RedactionReadings {
    // (1) below: the quarter turn clockwise the page reads clearly better at, 0 when none;
    // then the turned page and its reading, which replace the page's own.
    int readingTurn = 0;
    TessivoCore::BitonalPage turnedPage;
    OcrPageResult turnedReading;
    QList<QRect> found;  // personal data found by (2) to (6), pixels of the page (turned)
    // The page read upside down gives enough words and scores clearly better than read
    // upright in the same form.
    bool upsideDown = false;
    int foundUpsideDown = 0;    // areas of personal data the upside-down reading found
    bool readInverted = false;  // (4) ran
    bool unreadable = false;    // no reading found readable text
    // Regions of (5) and bands of (6) left unread: beyond their bounds, or failed.
    int inkLeftUnread = 0;
};

// The readings of `page` (1-bit, with ink; a blank page gets none) beyond `reading`, its own,
// with `settings` (dpiX and dpiY set for the page) through recognisePageOfFile (`place`
// names the page; `engine` as there, for every reading but the orientation test's own),
// `find` giving what each reading holds of personal data:
// (1) when `mayTurn` (the page was not turned by the orientation test already) and its words
//     do not read as text, the OCR orientation test may turn it by a quarter or half turn,
//     and the turned page and reading replace the page's when they read clearly better;
// (2) it is read upside down, in the form of (3) when (3) reads it straightened;
// (3) with copies.straightened, that copy is read;
// (4) with copies.inverted, that copy is read as light text on dark;
// (5) the ink regions no word of these readings covers that look like lines written sideways
//     are read again turned both ways (uncovered_ink_reading.h; on a mostly dark page, in its
//     inverted copy);
// (6) the dark bands of copies.darkBands are read.
// What (2) to (6) find is in `found`, in the page's own pixels (a straightened box by the
// bounding box of its turned corners); they do not change the page's reading. Notes 1:
// reading upside-down text, the engine gives mirrored words that score about as well as
// real ones, so the orientation test cannot tell 180 degrees from 0; only reading both ways
// is safe, at the cost of a second recognition per redacted page. A reading that throws
// leaves the page called unreadable. Blocks for the readings; any thread.
RedactionReadings readPageForRedaction(const TessivoCore::BitonalPage& page,
                                       const OcrPageResult& reading, const RedactionCopies& copies,
                                       const OcrSettings& settings, const PageOfFile& place,
                                       bool mayTurn, const PiiFinder& find,
                                       const BitonalPageEngine& engine = {});

}  // namespace Tessivo
