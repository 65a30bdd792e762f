// A page's enhancement map and 1-bit page computed again from a new grey original, or marked
// like it, apart from the batch and the window: the costly part of reprocessing or marking a
// page, which may run on any thread. Builds on the binarisation engine; used by MainWindow's
// page reprocessing and marking and its long page commands.
#pragma once

#include "app/shell/batch/batch_page.h"
#include "app/shell/batch/page_batch.h"
#include "core/imaging/binarisation/scan_output.h"
#include "core/imaging/binarisation/scan_parameters.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TessivoCore::Pipeline {
class Scanner;
}

namespace Tessivo {

struct PagePlanes {
    QImage gray;                             // Grayscale8 copy of the new original
    TessivoCore::Pipeline::ScanOutput scan;  // empty map: the engine refused the page
    std::string failure;  // why the engine refused it (UTF-8, as binarise_page gives it)
    int threshold = 128;  // the page's threshold after the change
    std::vector<std::uint8_t> bitonal;  // 0 black, 255 white, redactions burnt in
    // Made beside the planes so that a long command's GUI thread only takes them: the 1-bit
    // page for display (Grayscale8) and the page's thumbnails and flags from both images.
    QImage bitonalImage;
    PageDerivedData derived;
    // For the page the window shows: `gray` and `bitonalImage` as the page view shows them
    // (DocumentViewer::shownImageOf); null otherwise.
    QImage shownOriginal;
    QImage shownBitonal;
};

// Runs `newOriginal` (any format) through the page road from its binarisation on
// (preparePageFrom) with `page`'s dpi, style, stroke and despeckle level, cut at its kept
// threshold (`keepThreshold`, kept_threshold against `page`'s levels) or the new medium
// level; burns `page`'s redactions into the 1-bit page and makes its
// display image, thumbnails and flags (PageBatch::deriveData). `page` is only read. Any thread: the
// engine serves calls one after the other. A null image or a refused page gives an empty `scan.map`
// and nothing else but, for a refused page, its `failure`.
PagePlanes computePagePlanes(TessivoCore::Pipeline::Scanner& engine, const QImage& newOriginal,
                             const BatchPage& page, bool keepThreshold);

// Draws fixed black and white marks (a stamp) on a packed plane of width x height bytes.
using PlaneMarks = std::function<void(std::uint8_t* plane, int width, int height)>;

// Whether an edit that changed `page`'s grey original only by fixed marks, giving
// `newOriginal`, can mark its planes (markedPagePlanes): `newOriginal` not null and it, the
// enhancement map `map` and the 1-bit page `bitonal` all of the page's plane size
// (page.scanOutput.width x height). Any thread.
bool canMarkPlanes(const QImage& newOriginal, const BatchPage& page,
                   const std::vector<std::uint8_t>& map, const std::vector<std::uint8_t>& bitonal);

// The planes of `page` after an edit that changed its grey original only by fixed black and
// white marks (a stamp, a redaction), giving `newOriginal` (any format, made Grayscale8):
// `map` and `bitonal` (the page's enhancement map and 1-bit page, taken) with `drawMarks` (may
// be empty) drawn on both and the page's redactions burnt into both, and their display image,
// thumbnails and flags. Everything else stays: the levels and threshold are `page`'s, the rest
// of both planes as given. Enhancing the page again would weigh the marks into its tone range
// (a stamped blank sheet would turn black). `page` is only read. Any thread. An empty
// `scan.map`, nothing else, unless canMarkPlanes: the caller reprocesses the page instead.
PagePlanes markedPagePlanes(const QImage& newOriginal, const BatchPage& page,
                            std::vector<std::uint8_t> map, std::vector<std::uint8_t> bitonal,
                            const PlaneMarks& drawMarks);

// The 1-bit page `bitonal` (width x height bytes, 0 or 255) as a Grayscale8 image for
// display; `bitonal` is lent to the conversion and comes back unchanged. Any thread.
QImage displayImageOf(std::vector<std::uint8_t>& bitonal, int width, int height);

// `scan` cut at `threshold` (its low byte) into a 1-bit page, despeckled at `despeckle`
// (0..3), with `redactions` burnt in: a page's 1-bit page made again from its stored
// enhancement. Any thread.
std::vector<std::uint8_t> recutBitonal(const TessivoCore::Pipeline::ScanOutput& scan, int threshold,
                                       int despeckle, const QList<QRect>& redactions);

// The engine's parameters for a page of style `styleIndex` (0..2) and stroke `strokeIndex`
// (0..2).
TessivoCore::ScanParameters pageScanParameters(int styleIndex, int strokeIndex);

// The tone map the page road (preparePageFrom, from binarisation) makes of `gray`, or an
// empty output when the engine refuses or fails on the page: a page must never be given planes of
// another size than its own. `failure` (may be null) then receives the road's reason.
TessivoCore::Pipeline::ScanOutput enhanceGray(TessivoCore::Pipeline::Scanner& engine,
                                              const QImage& gray, int dpi, int styleIndex,
                                              int strokeIndex, std::string* failure = nullptr);

}  // namespace Tessivo
