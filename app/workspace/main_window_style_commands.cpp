// MainWindow's style commands: the inspector's threshold, style, stroke and despeckle
// applied to the selected pages (and kept as the defaults of new pages), the same four
// applied to the whole batch, and the canvas's view mode. The pages are run through the page
// road on the window's task; only a threshold's current page is cut at once, for the canvas.

#include "app/shell/main_window.h"

#include "app/shell/inspector/page_inspector.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/workspace/page_edit.h"

#include <QAction>
#include <QElapsedTimer>
#include <QStatusBar>

#include <algorithm>
#include <memory>

namespace Tessivo {

void MainWindow::onThresholdSliderChanged(int value)
{
    if (inspector) inspector->showThresholdValue(value);
    if (!runState->idle() || batch->isEmpty()) return;
    const QList<int> rows = selectedPageRows();
    const int current = batch->currentIndex();

    // A drag costs one undo step per page: its first value takes them, the rest of the drag
    // only moves the threshold, and only the canvas follows until the handle is released.
    const bool dragging = inspector && inspector->thresholdDragging();
    if (dragging) {
        if (!thresholdDragUndoTaken) {
            for (const int row : rows) {
                if (batch->page(row).currentThreshold == value) continue;
                batch->pushUndoSnapshot(row);
                thresholdDragUndoTaken = true;
            }
        }
        rebinarizePage(current, value, true, false);
        return;
    }
    // The canvas follows at once; the other pages are cut on the window's task.
    if (!thresholdDragUndoTaken && rows.contains(current) &&
        batch->page(current).currentThreshold != value)
        batch->pushUndoSnapshot(current);
    rebinarizePage(current, value, true, false);
    QList<int> others;
    for (const int row : rows)
        if (row != current) others.append(row);
    rethresholdPages(others, value, !thresholdDragUndoTaken);
}

// Cuts each of `rows` whose threshold differs from `value` at `value` on the window's task,
// each with an undo step when `undo`.
void MainWindow::rethresholdPages(const QList<int>& rows, int value, bool undo)
{
    PageEditRun run;
    run.undo = undo;
    run.edit = [value](const BatchPage& page) {
        if (page.currentThreshold == value) return PageEditResult{};
        PageEditResult result{page.original, page.redactionRects};
        result.threshold = value;
        return result;
    };
    startPageEditTask(rows, run);
}

// Gives every selected page whose `setting` differs from `value` an undo step and the value,
// and runs it through the page road again on the window's task, at its kept threshold
// (`keepThreshold`) or its new medium level.
void MainWindow::changeSelectedPages(int BatchPage::*setting, int value, bool keepThreshold)
{
    PageEditRun run;
    run.keepThreshold = keepThreshold;
    run.edit = [setting, value](const BatchPage& page) {
        if (page.*setting == value) return PageEditResult{};
        PageEditResult result =
            restyledPage(page, page.styleIndex, page.strokeIndex, page.despeckleIndex);
        int BatchPage::*const settings[] = {&BatchPage::styleIndex, &BatchPage::strokeIndex,
                                            &BatchPage::despeckleIndex};
        int* const targets[] = {&result.styleIndex, &result.strokeIndex, &result.despeckleIndex};
        for (int i = 0; i < 3; ++i)
            if (settings[i] == setting) *targets[i] = value;
        return result;
    };
    startPageEditTask(selectedPageRows(), run);
}

void MainWindow::onStyleChanged(int index)
{
    if (!runState->idle() || (!batch->isEmpty() && !engineReady())) return;
    styleIndex = std::clamp(index, 0, 2);
    syncStyleActions();
    changeSelectedPages(&BatchPage::styleIndex, styleIndex, false);
}

void MainWindow::onStrokeChanged(int index)
{
    if (!runState->idle() || (!batch->isEmpty() && !engineReady())) return;
    strokeIndex = std::clamp(index, 0, 2);
    changeSelectedPages(&BatchPage::strokeIndex, strokeIndex, true);
}

void MainWindow::onDespeckleChanged(int index)
{
    if (!runState->idle()) return;
    despeckleIndex = std::clamp(index, 0, 3);
    changeSelectedPages(&BatchPage::despeckleIndex, despeckleIndex, true);
}

void MainWindow::onApplyToAllPages()
{
    if (!runState->idle() || !engineReady() || batch->isEmpty()) return;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();

    styleIndex = inspector ? inspector->styleIndex() : 0;
    strokeIndex = inspector ? inspector->strokeIndex() : 0;
    despeckleIndex = inspector ? inspector->despeckleIndex() : 0;
    const int threshold = inspector ? inspector->threshold() : 128;
    PageEditRun run;
    run.shape = PageEditShape::LongRun;
    run.edit = [style = styleIndex, stroke = strokeIndex, despeckle = despeckleIndex,
                threshold](const BatchPage& page) {
        PageEditResult result = restyledPage(page, style, stroke, despeckle);
        result.threshold = threshold;
        return result;
    };
    run.done = [this, threshold, clock](int) {
        showStatusMessage(
            statusBar(),
            QStringLiteral(
                "Applied Style, Stroke, Despeckle, and Threshold (%1) to all %2 pages in %3 s.")
                .arg(threshold)
                .arg(batch->size())
                .arg(static_cast<double>(clock->elapsed()) / 1000.0, 0, 'f', 2),
            5000);
    };
    startPageEditTask(allPageRows(), run);
}

void MainWindow::onViewModeSelected(ViewMode mode)
{
    if (viewer) viewer->setViewMode(mode);
    QAction* actions[] = {windowActions.cleanedView, windowActions.splitView,
                          windowActions.sideBySideView};
    const int index = static_cast<int>(mode);
    if (index >= 0 && index < 3 && actions[index]) actions[index]->setChecked(true);
}

}  // namespace Tessivo
