// PageStyleFeature: the inspector's style, stroke and despeckle applied to the selected pages
// (and kept as the levels of new pages), and the four of style, stroke, despeckle and
// threshold applied to the whole batch (CommandId::ApplyStyleToAllPages). The pages run
// through the page road again on the window's page edit task. Made by the desktop's
// assembly; GUI thread only.
#pragma once

#include "app/shell/batch/batch_page.h"

namespace Tessivo {

class WindowServices;

class PageStyleFeature {
public:
    // Binds the feature's command in `window`'s bindings; `window` outlives the feature.
    explicit PageStyleFeature(WindowServices& window);

    // The inspector's choice of style (0..2), stroke (0..2) or despeckle (0..3; each clamped)
    // becomes the level of new pages, and every selected page whose level differs takes it
    // with an undo step: a style at the page's new medium threshold, a stroke or despeckle at
    // its kept one. Nothing while a long command runs; a style or stroke without the engine
    // (which it says) changes nothing while the batch holds pages.
    void changeStyle(int index);
    void changeStroke(int index);
    void changeDespeckle(int index);
    // Every page takes the inspector's style, stroke, despeckle and threshold (they become
    // the levels of new pages too); reports the time taken. Nothing while a long command
    // runs, without the engine (which it says) or without pages.
    void applyToAllPages();

private:
    void changeSelectedPages(int BatchPage::*setting, int value, bool keepThreshold);

    WindowServices& window;
};

}  // namespace Tessivo
