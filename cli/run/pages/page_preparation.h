// The page-local half of tessivo-cli's page pipeline: from one decoded page to its 1-bit
// page, colour plane, blank verdict, separator value and recognised words. Nothing here
// reads or changes the run's counters, console or files, so several pages may be prepared
// at once; page_commit.h then applies each prepared page to the run, in page order.
//
// Builds on the page pipeline (core/pipeline), the barcode reader, the OCR orientation test
// and page recognition.
#pragma once

#include "cli/run/cli_run_settings.h"
#include "cli/run/pages/separator_barcode.h"
#include "core/imaging/binarisation/scan_parameters.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/bitonal_page.h"
#include "core/imaging/qt/decoder/loaded_page.h"
#include "core/pipeline/qt/page_recognition.h"
#include "core/recognition/qt/ocr_page_result.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace Tessivo {

// What the run's objects lend to page preparation; all outlive every call.
struct PagePreparationContext {
    const CliRunSettings& settings;
    const OcrSettings& ocr;  // engine already resolved to 0 or 1
    TessivoCore::Pipeline::Scanner& scanner;
    const TessivoCore::ScanParameters& parameters;
};

struct PreparedPage {
    enum class Fate {
        Blank,      // --skip-blank found too little ink
        Separator,  // a separator sheet that --remove-separator drops
        Kept,
        Failed,  // the page could not be decoded or prepared: `failureText` says why
    };
    Fate fate = Fate::Failed;
    PageOfFile place;  // the input file as listed and the page's number in it
    int dpi = 0;       // the decoded page's horizontal DPI, else --dpi
    int width = 0;
    int height = 0;
    // width x height bytes, 0 black, 255 white, while the page is prepared and whenever it
    // is edited as bytes; empty when the page failed or is held in `packed`.
    std::vector<std::uint8_t> bitonal;
    // The kept page's 1-bit page from its hand-off to recognition (packPreparedPage) on, an
    // eighth of its bytes; it goes to the swap store as it is.
    TessivoCore::BitonalPage packed;
    std::string failure;         // Fate::Failed: why, UTF-8, as binarise_page gives it
    QString failureText;         // Fate::Failed: the sentence naming the page, its file and why
    QImage colour;               // --format mrc only: the colour plane in the page's geometry
    SeparatorBarcode separator;  // the page's separator barcode, when it is a separator
    bool recognised = false;     // recognition ran (a failed run included)
    OcrPageResult ocr;
    // --format mrc with --redact-pii: what the colour layer shows, read from its ink page
    // (colour_ink_page.h), so that text the 1-bit page lost is redacted there too.
    bool colourRecognised = false;
    OcrPageResult colourOcr;
    // --redact-pii on a page with ink (see recognisePreparedPage):
    int readingTurn = 0;        // quarter turn clockwise given to the whole page, or 0
    QList<QRect> alsoRedacted;  // personal data found by the other readings, page pixels
    // The page read upside down gives enough words and scores clearly better than read upright
    // in the same form: straightened when (4) of recognisePreparedPage read it so.
    bool upsideDown = false;
    int foundUpsideDown = 0;    // areas of personal data the upside-down reading found
    bool readInverted = false;  // mostly dark: also read as light text on dark
    bool unreadable = false;    // no reading found readable text
    int inkLeftUnread = 0;      // regions of (5) left unread: beyond its bounds, or failed
};

// What recognition needs of a page beyond its 1-bit page.
struct PageRecognitionInput {
    PageOfFile place;  // the input file as listed and the page's number in it
    int dpiY = 0;      // the decoded page's vertical DPI, 0 when as the horizontal one
    // --redact-pii without --deskew on a page skewed by 1 degree or more: the page
    // straightened by `skewDegrees` and binarised, packed; else empty.
    TessivoCore::BitonalPage straightened;
    double skewDegrees = 0.0;
    // --redact-pii on a gray page more than half dark: the page inverted and binarised,
    // packed; else empty.
    TessivoCore::BitonalPage inverted;
};

// Runs the page pipeline (page_pipeline.h) with the steps the settings ask for: borders (crop,
// else whiten), punch holes, bleed-through, orientation, deskew, binarisation at the chosen
// threshold, despeckle, blank test; then the separator test, and recognition when the run
// needs text and the page stays. The gray page and the decoded images are released before
// recognition, which reads the 1-bit page; a kept page is returned packed (packPreparedPage). A
// page without an image, or one the engine cannot binarise (the page itself, or under
// --redact-pii a copy read for redaction), is Fate::Failed with its reason; a recognition that
// throws counts as a failed one, with the exception's text as warning. Thread-safe for distinct
// pages: the scanner serves one page at a time.
PreparedPage preparePage(LoadedPage&& page, const PageOfFile& place,
                         const PagePreparationContext& context);

// The same in two stages, so that a page stream can bound the pages being prepared apart from
// those being recognised. prepareBitonalPage runs the steps up to the separator test and
// leaves in `recognition` what recognition needs besides the 1-bit page; packPreparedPage
// hands the page over packed, and recognisePreparedPage then fills `ocr` and `recognised`,
// reading `packed`. Both engines read the 1-bit page (recognisePageOfFile, which names the
// page by `place` when it cannot be read). With --format
// mrc and --redact-pii it also fills `colourOcr` and `colourRecognised` from the colour
// plane's ink page, with the same engine.
// With --redact-pii, a page with ink is read more ways, so that personal data is found
// however the sheet was fed: (1) without --auto-orient, when its words do not read as text,
// the OCR orientation test may turn it by a quarter or half turn, and the turned page,
// colour plane and reading replace the page's when they read clearly better (readingTurn;
// `packed` and the page size change); (2) it is read upside down, in the form of (4) when (4)
// reads it straightened; (3) when more than
// half of its gray page is dark, that page inverted and binarised (PageRecognitionInput) is
// read as light text on dark; (4) without --deskew, when it is skewed by 1 degree or more, its
// straightened copy (PageRecognitionInput) is read; (5) the ink regions no word of these
// readings covers that look like lines written sideways are read again turned both ways
// (uncovered_ink_reading.h; on a mostly dark page, in its inverted copy). What (2) to (5)
// find is added to alsoRedacted in the page's own pixels (a straightened box by the bounding
// box of its turned corners); they do not change the page's reading. Notes 1: reading
// upside-down text, the engine gives mirrored words that score about as well as real ones,
// so the orientation test cannot tell 180 degrees from 0; only reading both ways is safe, at
// the cost of a second recognition per redacted page.
PreparedPage prepareBitonalPage(LoadedPage&& page, const PageOfFile& place,
                                const PagePreparationContext& context,
                                PageRecognitionInput& recognition);
bool needsRecognition(const PreparedPage& page, const PagePreparationContext& context);
void recognisePreparedPage(PreparedPage& page, PageRecognitionInput&& recognition,
                           const PagePreparationContext& context);

// The hand-off to recognition: packs a kept page's 1-bit bytes into `packed` (with the
// page's dpi) and frees the bytes of any page; `packed` stays empty without bytes.
void packPreparedPage(PreparedPage& page);

}  // namespace Tessivo
