// A page entering the batch (scanned or decoded from a file), prepared apart from the batch
// and the window: the page pipeline's costly work on it (cleanups, orientation, deskew,
// binarisation) with the window's intake settings as they were when the page came in, its
// swap-store files as the batch planned them, and what the batch takes of it ready made, so
// that the GUI thread only joins it. Used by MainWindow's page intake.
#pragma once

#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/page_step_files.h"
#include "core/imaging/binarisation/scan_output.h"
#include "core/pipeline/qt/page_pipeline.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoCore::Pipeline {
class Scanner;
}

namespace Tessivo {

// The window's settings a page enters with.
struct IntakeSettings {
    PagePipelineOptions options;  // cleanups, engine parameters, threshold rule, blank test
    int style = 0;
    int stroke = 0;
    int despeckle = 0;
    bool embedOriginal = false;  // the delivered image is kept as the page's JPEG original
};

struct IntakePage {
    PageFate fate = PageFate::Failed;
    std::string reason;  // Failed: why (UTF-8, lower case, no final stop)
    int dpi = 0;
    int style = 0;  // the settings' style, stroke and despeckle level
    int stroke = 0;
    int despeckle = 0;
    int threshold = 128;
    int quarterTurns = 0;
    PageGeometryTrail geometry;  // how the cleanups moved the page: its colour scan follows
    // As PageBatch::planNewPage planned them; written: for a page kept, its pristine file (the
    // grey page as it came in) and its JPEG original (the image as delivered, for colour input
    // or when asked); and the evictions.
    PageStepFiles files;
    QImage gray;  // after the cleanups
    TessivoCore::Pipeline::ScanOutput toneMap;
    std::vector<std::uint8_t> bitonal;
    QImage bitonalImage;  // the 1-bit page for display
    PageDerivedData derived;
    // Asked for: `gray` and `bitonalImage` as the page view shows them.
    QImage shownOriginal;
    QImage shownBitonal;
};

// Prepares `image` (any format, not null) of horizontal resolution `dpi` for the batch, named
// `displayName` in its failure, and does the file work of `files`. `shown` also makes the page
// view's images. Any thread: the engine serves one page at a time.
IntakePage prepareIntakePage(const QImage& image, int dpi, const QString& displayName,
                             const IntakeSettings& settings, PageStepFiles files,
                             TessivoCore::Pipeline::Scanner& engine, bool shown);

// A page's files written by prepareIntakePage for a page that never joined the batch: its
// pristine file and JPEG original, the pending state files of its evictions and their second
// names. Any thread.
void discardIntakeFiles(const PageStepFiles& files);

}  // namespace Tessivo
