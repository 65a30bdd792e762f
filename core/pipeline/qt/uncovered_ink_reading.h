// Reading again the ink a page's reading left out (core/recognition/uncovered_ink.h), so
// that redaction finds personal data written sideways: each region is cropped from the 1-bit
// page, turned both ways and read through the one OCR road (page_recognition.h).
//
// Builds on the uncovered ink regions and page recognition. Used by the readings for
// redaction (redaction_readings.h), which every program that redacts can call.
#pragma once

#include "core/imaging/bitonal_page.h"
#include "core/pipeline/qt/page_recognition.h"
#include "core/recognition/qt/ocr_page_result.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QList>
#include <QRect>

#include <vector>

namespace Tessivo {

// One reading of one region of a page. Its words are in pixels of the image read, so that
// they form lines as the text does; toPage maps a box of them back to the page.
struct InkRegionReading {
    OcrPageResult result;
    QRect region;   // page pixels of the crop
    int turn = 0;   // clockwise quarter turn the crop was read at: 0, 90 or 270
    int frame = 0;  // paper added on every side of the crop before the turn, pixels

    // `box` (pixels of the image read) in page pixels.
    QRect toPage(const QRect& box) const;
};

struct UncoveredInkReadings {
    std::vector<InkRegionReading> readings;  // region after region, in find_uncovered_ink order
    int leftUnread = 0;                      // regions beyond its bounds, not read
};

// Reads the uncovered ink of `page` (words: the boxes of the words its readings found, page
// pixels) with `settings` (the page's engine and resolution), each region turned by 90 and
// by 270 degrees, through recognisePageOfFile (`place` names the page in a failed reading's
// warning; `engine` as there). Readings that fail are kept with ok false; the caller decides
// what a failure means. Blocks for two readings per region at most; any thread.
// std::bad_alloc propagates.
UncoveredInkReadings readUncoveredInk(const TessivoCore::BitonalPage& page,
                                      const QList<QRect>& words, const OcrSettings& settings,
                                      const PageOfFile& place,
                                      const BitonalPageEngine& engine = {});

}  // namespace Tessivo
