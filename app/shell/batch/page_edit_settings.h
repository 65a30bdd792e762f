// PageEditSettings: what a page command changes of a page besides its planes (redactions,
// scan turns and geometry, style, threshold), and the pure function that gives a page them.
// Every page edit result carries one (PageEditResult); the page edit task applies it to a page
// copy on its own thread, PageBatch::takeEditSettings to the batch's page.
#pragma once

#include "app/shell/batch/batch_page.h"
#include "core/pipeline/qt/page_geometry_trail.h"

#include <QList>
#include <QRect>

namespace Tessivo {

struct PageEditSettings {
    QList<QRect> redactions;  // the page's redactions after the edit, page pixels
    // The page is its pristine scan, unturned, again.
    bool pristine = false;
    // How the edit moved the page's pixels: what its colour scan follows.
    PageGeometryTrail geometry = {};
    // When set, the page takes these settings.
    bool restyle = false;
    int styleIndex = 0;
    int strokeIndex = 0;
    int despeckleIndex = 0;
    // 0..255: the page's new threshold; below 0 it keeps its own.
    int threshold = -1;
};

// `page` takes `settings`. A page whose geometry steps are not known stays so. Any thread;
// touches only `page`.
inline void applyEditSettings(BatchPage& page, const PageEditSettings& settings)
{
    page.redactionRects = settings.redactions;
    if (settings.pristine) {
        page.scanTurns = 0;
        page.scanGeometry.clear();
    } else if (movesPixels(settings.geometry)) {
        if (scanGeometryKnown(page)) page.scanGeometry.append(settings.geometry);
        page.scanTurns = scanTurnsAfter(page.scanTurns, settings.geometry);
    }
    if (settings.restyle) {
        page.styleIndex = settings.styleIndex;
        page.strokeIndex = settings.strokeIndex;
        page.despeckleIndex = settings.despeckleIndex;
    }
    if (settings.threshold >= 0) page.currentThreshold = settings.threshold;
}

}  // namespace Tessivo
