// The records of a page command's run over several pages (MainWindow::runPageEdits): what
// one page turns into and how the run walks its pages. Used by the geometry and cleanup
// commands and the page cleanup panel.
#pragma once

#include "app/shell/batch/batch_page.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <cstdint>
#include <functional>

namespace Tessivo {

// One page's new state, computed from the resident page without changing it.
struct PageEditResult {
    QImage image;             // the new grey original; null: nothing to do, page left alone
    QList<QRect> redactions;  // the page's redactions carried onto `image`
    bool refit = false;       // the canvas fits the page again when it is the current one
    // When set, `image` differs from the page only by fixed black and white marks (a stamp)
    // that this draws on a packed plane of width x height bytes: the page's enhancement map
    // and 1-bit page take the same marks (MainWindow::markPage) instead of being computed
    // again, so that nothing outside them changes.
    std::function<void(std::uint8_t* plane, int width, int height)> marks = {};
    // How the edit moved the page against its scan (BatchPage::scanTurns): a clockwise turn
    // of 0, 90, 180 or 270 degrees, and whether it straightened or cropped the page.
    int turnDegrees = 0;
    bool reshaped = false;
    // When set, the page takes these settings with the new original (undoable with it).
    bool restyle = false;
    int styleIndex = 0;
    int strokeIndex = 0;
    int despeckleIndex = 0;
};

enum class PageEditShape {
    // The pages of a selection, each thumbnail and the inspector refreshed as it changes.
    Selection,
    // The same, with thumbnails and captions refreshed once at the end (quarter turns).
    SelectionBatched,
    // A long run: busy for its length, progress in the status bar for more than one page,
    // events processed after each page, pages written out as it goes.
    LongRun,
};

struct PageEditRun {
    PageEditShape shape = PageEditShape::Selection;
    // Re-binarise at the page's threshold; false: at the new automatic medium level.
    bool keepThreshold = true;
    std::function<PageEditResult(const BatchPage& page)> edit;
};

}  // namespace Tessivo
