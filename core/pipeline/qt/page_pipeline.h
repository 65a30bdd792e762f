// The page pipeline: the one order of steps from a decoded page to its 1-bit page and words,
// shared by the command line, the watch folder and the desktop's page intake. Each program
// fills the options from its own settings and decides where the result goes; none orders the
// steps itself. The steps: gray (and colour) planes, the clean step (borders, punch holes,
// bleed-through, orientation, deskew; the colour plane follows its geometry), binarisation
// with the program's threshold rule, despeckle, the blank test, then recognition of the
// 1-bit page (recognisePageOfFile). What a program adds (separator sheets, the readings for
// redaction) reads the result.
//
// Builds on the clean step (page_cleaning.h), the binarise, 1-bit and blank steps
// (page_binarisation.h), page recognition (page_recognition.h) and the failure sentences
// (page_failure_text.h). No state: any thread may run it on distinct pages; the engine serves
// one page at a time.
#pragma once

#include "core/imaging/binarisation/scan_output.h"
#include "core/imaging/binarisation/scan_parameters.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/bitonal_page.h"
#include "core/imaging/qt/decoder/loaded_page.h"
#include "core/pipeline/page_clean_parameters.h"
#include "core/pipeline/page_threshold.h"
#include "core/pipeline/qt/page_geometry_trail.h"
#include "core/pipeline/qt/page_recognition.h"
#include "core/recognition/qt/ocr_page_result.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tessivo {

// What a program asks of the pipeline, filled from its own defaults and settings.
struct PagePipelineOptions {
    TessivoCore::Pipeline::PageCleanParameters clean;
    TessivoCore::ScanParameters scan;  // the engine's style and stroke
    int defaultDpi = 300;              // for a page that carries no resolution
    // The rule picking the threshold that cuts the tone map into the 1-bit page; by default
    // its medium level.
    TessivoCore::Pipeline::ThresholdRule threshold;
    // A page enhanced again keeps the threshold it was cut at (kept_threshold against its
    // last automatic levels) in place of the rule's pick.
    std::optional<TessivoCore::Pipeline::KeptThreshold> kept;
    int despeckle = 0;       // despeckle_gray level; 0: none
    bool dropBlank = false;  // a page with too little ink ends as PageFate::Blank
    bool keepGray = false;   // the cleaned gray page stays in the result
    // The colour plane (the decoded colour page, else a copy of the gray one) follows the
    // page's geometry and stays in the result.
    bool keepColour = false;
    bool keepToneMap = false;  // the engine's output stays, for a later threshold change
    bool recognise = false;    // a kept page is read (runPagePipeline)
    OcrSettings ocr;           // engine and languages; the page's resolution is set per page
    BitonalPageEngine engine;  // empty: recognizeBitonalPage
};

enum class PageFate {
    Kept,
    Blank,   // dropBlank found too little ink
    Failed,  // see PageFailure
};

// Why a page failed, or could not be read; each program names the page with `failure`.
enum class PageFailure {
    None,
    Undecoded,   // the decoder gave no image of the page
    Unprepared,  // the engine could not binarise it
    Unread,      // kept, but its text could not be read (ocr.warning says why)
    Unstored,    // a program could not store it (set by the program)
};

struct PageResult {
    PageOfFile place;  // the page's file as the program names it and its number there
    PageFate fate = PageFate::Failed;
    PageFailure failureKind = PageFailure::None;
    std::string reason;  // Undecoded, Unprepared: UTF-8, lower case, no final stop
    QString failure;     // one sentence naming the page, its file and the reason; else empty
    int dpi = 0;         // the page's horizontal resolution, else the options' default
    int dpiY = 0;        // the vertical one when it differs, else 0
    int width = 0;       // of the 1-bit page (and the gray and colour planes), pixels
    int height = 0;
    QImage gray;    // keepGray: the cleaned Grayscale8 page
    QImage colour;  // keepColour: the colour plane in the page's geometry
    TessivoCore::Pipeline::ScanOutput toneMap;  // keepToneMap
    int threshold = 128;                        // the one the 1-bit page was cut at
    // 0 black, 255 white, width x height bytes; until packPageResult hands it over packed.
    std::vector<std::uint8_t> bitonal;
    TessivoCore::BitonalPage packed;
    // Clockwise quarter turns from the decoded page to the 1-bit page, or -1 when a crop or a
    // straightening moved its pixels otherwise; `geometry` says what was done.
    int quarterTurns = 0;
    PageGeometryTrail geometry;
    bool recognised = false;  // recognition ran, a failed one included
    OcrPageResult ocr;
};

// The level (0..255) `scan` is cut at into the 1-bit page: the kept threshold, else
// options.threshold's pick.
int cutLevel(const PagePipelineOptions& options, const TessivoCore::Pipeline::ScanOutput& scan);

// The steps up to the blank test. A null decoded image fails as Undecoded, a page the engine
// refuses as Unprepared (with the engine's reason), and so does a step that throws (memory
// exhaustion included: the exception's text is the reason); the decoded images are released
// as the gray page is made.
PageResult preparePageOfFile(LoadedPage&& page, const PageOfFile& place,
                             const PagePipelineOptions& options,
                             TessivoCore::Pipeline::Scanner& engine);

// Where a program re-enters the steps with a gray page it already holds (a desktop edit of a
// page's gray original).
enum class PageStep {
    Clean,     // the clean step first, then binarisation and on
    Binarise,  // the page taken as cleaned: binarisation, the cut, despeckle, the blank test
};

// The steps of preparePageOfFile from `from` on, `gray` (any format, made Grayscale8) taken
// as the decoded page at `dpi` (0 or less: options.defaultDpi): the same 1-bit page, fates
// and failures (a null page is Unprepared: "no image"). keepColour does not apply: no colour plane.
PageResult preparePageFrom(PageStep from, QImage gray, int dpi, const PageOfFile& place,
                           const PagePipelineOptions& options,
                           TessivoCore::Pipeline::Scanner& engine);

// Packs a kept page's 1-bit bytes into `packed` and frees the bytes of any page.
void packPageResult(PageResult& result);

// Reads a kept, packed page with the options' engine (recognisePageOfFile); a reading that
// failed marks the page Unread with ocr.warning as `failure`. Nothing for other pages.
void recognisePageResult(PageResult& result, const PagePipelineOptions& options);

// preparePageOfFile, packPageResult, then recognisePageResult when the options ask for it.
PageResult runPagePipeline(LoadedPage&& page, const PageOfFile& place,
                           const PagePipelineOptions& options,
                           TessivoCore::Pipeline::Scanner& engine);

}  // namespace Tessivo
