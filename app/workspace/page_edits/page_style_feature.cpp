/*
 * Applies inspector levels to pages through runs on the window's task. The three single-level
 * commands clamp the choice, store it as the level of new pages, then share one run that alters
 * just that level on the selected pages that differ. The whole-batch command instead gives each
 * page all the shown levels and one threshold, without comparing first. What a run needs is
 * captured when it is built, since it may go on after the command has returned.
 */
#include "app/workspace/page_edits/page_style_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/tasks/page_edit.h"
#include "app/shell/window_services.h"

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

namespace Tessivo {

PageStyleFeature::PageStyleFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::ApplyStyleToAllPages, [this] { applyToAllPages(); });
}

// Gives every selected page whose `setting` differs from `value` an undo step and the value,
// and runs it through the page road again on the window's task, at its kept threshold
// (`keepThreshold`) or its new medium level.
void PageStyleFeature::changeSelectedPages(int BatchPage::*setting, int value, bool keepThreshold)
{
    PageEditRun run;
    run.keepThreshold = keepThreshold;
    run.edit = [setting, value](const BatchPage& page) {
        // An equal level gives the empty result, so the page is neither processed again nor given
        // an undo step.
        if (page.*setting == value) return PageEditResult{};
        PageEditResult result =
            restyledPage(page, page.styleIndex, page.strokeIndex, page.despeckleIndex);
        // The two arrays must keep the same order, as a match in one picks the slot in the other.
        // With stroke set to 2, a page at style 1, stroke 0, despeckle 3 comes out at 1, 2, 3.
        int BatchPage::*const settings[] = {&BatchPage::styleIndex, &BatchPage::strokeIndex,
                                            &BatchPage::despeckleIndex};
        int* const targets[] = {&result.styleIndex, &result.strokeIndex, &result.despeckleIndex};
        for (int i = 0; i < 3; ++i)
            if (settings[i] == setting) *targets[i] = value;
        return result;
    };
    window.startPageEditTask(window.selectedPageRows(), run);
}

void PageStyleFeature::changeStyle(int index)
{
    // The engine matters only when there are pages to run; with an empty batch the level of new
    // pages can still change.
    if (!window.commandState().idle() || (!window.pageBatch().isEmpty() && !window.engineReady()))
        return;
    PageStyleLevels levels = window.pageStyle();
    levels.style = std::clamp(index, 0, 2);
    window.setPageStyle(levels, false);
    window.syncStyleActions();
    changeSelectedPages(&BatchPage::styleIndex, levels.style, false);
}

void PageStyleFeature::changeStroke(int index)
{
    if (!window.commandState().idle() || (!window.pageBatch().isEmpty() && !window.engineReady()))
        return;
    PageStyleLevels levels = window.pageStyle();
    levels.stroke = std::clamp(index, 0, 2);
    window.setPageStyle(levels, false);
    changeSelectedPages(&BatchPage::strokeIndex, levels.stroke, true);
}

void PageStyleFeature::changeDespeckle(int index)
{
    if (!window.commandState().idle()) return;
    PageStyleLevels levels = window.pageStyle();
    // Despeckle goes up to 3 where style and stroke stop at 2; an index of 7 becomes 3.
    levels.despeckle = std::clamp(index, 0, 3);
    window.setPageStyle(levels, false);
    changeSelectedPages(&BatchPage::despeckleIndex, levels.despeckle, true);
}

void PageStyleFeature::applyToAllPages()
{
    if (!window.commandState().idle() || !window.engineReady() || window.pageBatch().isEmpty())
        return;
    // `done` reads the clock after this function has returned, hence the shared ownership. It
    // counts up to the end of the run, 12340 ms showing as 12.34.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();

    const PageStyleLevels levels = window.shownPageStyle();
    window.setPageStyle(levels, false);
    const PageInspector* inspector = window.pageInspector();
    // Read once here, so that the run and its report use the same value; 128 stands in when there
    // is no inspector.
    const int threshold = inspector ? inspector->threshold() : 128;
    PageEditRun run;
    run.shape = PageEditShape::LongRun;
    run.edit = [levels, threshold](const BatchPage& page) {
        PageEditResult result = restyledPage(page, levels.style, levels.stroke, levels.despeckle);
        result.threshold = threshold;
        return result;
    };
    run.done = [this, threshold, clock](int) {
        window.showStatus(
            QStringLiteral(
                "Applied Style, Stroke, Despeckle, and Threshold (%1) to all %2 pages in %3 s.")
                .arg(threshold)
                .arg(window.pageBatch().size())
                .arg(static_cast<double>(clock->elapsed()) / 1000.0, 0, 'f', 2),
            5000);
    };
    window.startPageEditTask(window.allPageRows(), run);
}

}  // namespace Tessivo
