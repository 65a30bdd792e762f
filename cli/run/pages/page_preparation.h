// The page-local half of tessivo-cli's page pipeline: from one decoded page to its 1-bit
// page, colour plane, blank verdict, separator value and recognised words. Nothing here
// reads or changes the run's counters, console or files, so several pages may be prepared
// at once; page_commit.h then applies each prepared page to the run, in page order.
//
// Builds on the page pipeline (core/pipeline), the barcode reader, the OCR orientation test
// and page recognition.
#pragma once

#include "cli/run/cli_run_settings.h"
#include "core/imaging/binarisation/scan_parameters.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/bitonal_page.h"
#include "core/imaging/qt/decoder/loaded_page.h"
#include "core/pipeline/qt/page_recognition.h"
#include "core/pipeline/qt/redaction_readings.h"
#include "core/pipeline/qt/separator_barcode.h"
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
    // --redact-pii on a page with ink: what readPageForRedaction (redaction_readings.h) gave.
    int readingTurn = 0;        // quarter turn clockwise given to the whole page, or 0
    QList<QRect> alsoRedacted;  // personal data found by the other readings, page pixels
    bool upsideDown = false;    // reads clearly better upside down
    int foundUpsideDown = 0;    // areas of personal data the upside-down reading found
    bool readInverted = false;  // mostly dark: also read as light text on dark
    bool unreadable = false;    // no reading found readable text
    int inkLeftUnread = 0;      // sideways ink regions and dark bands left unread
};

// What recognition needs of a page beyond its 1-bit page.
struct PageRecognitionInput {
    PageOfFile place;  // the input file as listed and the page's number in it
    int dpiY = 0;      // the decoded page's vertical DPI, 0 when as the horizontal one
    // --redact-pii: the copies of the gray page the readings for redaction need.
    RedactionCopies copies;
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
// however the sheet was fed or printed (readPageForRedaction, redaction_readings.h; it may
// turn the page only without --auto-orient): a turn it reads clearly better at replaces the
// page, colour plane and reading (readingTurn; `packed` and the page size change), and what
// the other readings find is added to alsoRedacted.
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
