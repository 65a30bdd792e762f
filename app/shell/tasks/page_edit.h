// The records of a page command's run over its pages (PageEditTask, every shape on the
// window's task: busy for its length, pages written out as it goes): what one page turns into
// and how the run walks its pages. Used by the page edit, geometry, cleanup, style, stamp and
// redaction commands and the page cleanup panel.
#pragma once

#include "app/shell/batch/batch_page.h"
#include "app/shell/batch/page_edit_settings.h"
#include "core/pipeline/qt/page_geometry_trail.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <cstdint>
#include <functional>
#include <utility>

namespace Tessivo {

// One page's new state, computed from the resident page without changing it: its new
// original and what else the edit changes of it (PageEditSettings: redactions carried onto
// the new original, geometry, style and threshold, taken with the original and undoable with
// it; the threshold is taken before PageEditRun::keepThreshold keeps it).
struct PageEditResult : PageEditSettings {
    // A result that changes nothing.
    PageEditResult() = default;
    // `newImage` with the page's redactions `keptRedactions` carried onto it.
    PageEditResult(QImage newImage, QList<QRect> keptRedactions)
        : PageEditSettings{std::move(keptRedactions)}, image(std::move(newImage))
    {
    }

    QImage image;        // the new grey original; null: nothing to do, page left alone
    bool refit = false;  // the canvas fits the page again when it is the current one
    // When set, `image` differs from the page only by fixed black and white marks (a stamp)
    // that this draws on a packed plane of width x height bytes: the page's enhancement map
    // and 1-bit page take the same marks (markedPagePlanes) instead of being computed again,
    // so that nothing outside them changes. The run calls it on the task's thread.
    std::function<void(std::uint8_t* plane, int width, int height)> marks = {};
    // GUI thread, once the page took the result and its new planes (which left its OCR
    // invalid): what else the edit changes of the page, such as its text layer.
    std::function<void(BatchPage& page)> settle = {};
};

// `page`'s original and redactions, to be given `styleIndex`, `strokeIndex` and
// `despeckleIndex` with them.
inline PageEditResult restyledPage(const BatchPage& page, int styleIndex, int strokeIndex,
                                   int despeckleIndex)
{
    PageEditResult result{page.original, page.redactionRects};
    result.restyle = true;
    result.styleIndex = styleIndex;
    result.strokeIndex = strokeIndex;
    result.despeckleIndex = despeckleIndex;
    return result;
}

// What `result` changes of its page besides its image.
inline PageEditSettings editSettingsOf(const PageEditResult& result)
{
    return result;
}

// `page` (a copy on the task's thread) takes what `result` changes besides its image.
inline void takeEditSettings(BatchPage& page, const PageEditResult& result)
{
    applyEditSettings(page, editSettingsOf(result));
}

// `result` takes what the page road's clean step did to its page's geometry, and a refit
// when its size changed.
inline void takeTrail(PageEditResult& result, const PageGeometryTrail& trail)
{
    result.geometry = trail;
    result.refit = !trail.crop.isNull() || trail.turn == 90 || trail.turn == 270;
}

enum class PageEditShape {
    // The pages of a selection, each thumbnail and the inspector refreshed as it changes.
    Selection,
    // The same, with thumbnails and captions refreshed once at the end (quarter turns).
    SelectionBatched,
    // A long run: progress in the status bar for more than one page.
    LongRun,
};

struct PageEditRun {
    PageEditShape shape = PageEditShape::Selection;
    // Re-binarise at the page's threshold; false: at the new automatic medium level.
    bool keepThreshold = true;
    // Reads only `page` (a copy without its packed planes, on the task's thread, one page
    // after the other).
    std::function<PageEditResult(const BatchPage& page)> edit;
    // The run's end on the GUI thread, with the number of pages changed.
    std::function<void(int changed)> done = {};
    // Each changed page takes an undo step; false when the command took them beforehand.
    bool undo = true;
};

}  // namespace Tessivo
