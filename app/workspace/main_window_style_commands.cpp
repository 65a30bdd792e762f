// MainWindow's style commands: the inspector's threshold, style, stroke and despeckle
// applied to the selected pages (and kept as the defaults of new pages), the same four
// applied to the whole batch, and the canvas's view mode.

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
    if (busy || batch->pages().isEmpty()) return;
    const QList<int> rows = selectedPageRows();

    // A drag costs one undo step per page: its first value takes them, the rest of the drag
    // only moves the threshold, and only the canvas follows until the handle is released.
    const bool dragging = inspector && inspector->thresholdDragging();
    if (!thresholdDragUndoTaken) {
        for (const int row : rows) {
            if (batch->pages()[row].currentThreshold == value) continue;
            batch->pushUndoSnapshot(row);
            if (dragging) thresholdDragUndoTaken = true;
        }
    }
    rebinarizePage(batch->currentIndex(), value, true, false);
    if (dragging) return;
    for (const int row : rows) {
        if (row != batch->currentIndex() && batch->pages()[row].currentThreshold != value)
            rebinarizePage(row, value, false, false);
    }
    batch->evictResident(batch->currentIndex());
}

// Gives every selected page whose `setting` differs from `value` an undo step, the
// value, and then `reprocess` (its row).
void MainWindow::changeSelectedPages(int BatchPage::*setting, int value,
                                     const std::function<void(int row)>& reprocess)
{
    for (const int row : selectedPageRows()) {
        if (batch->pages()[row].*setting == value) continue;
        batch->pushUndoSnapshot(row);
        batch->pages()[row].*setting = value;
        reprocess(row);
    }
    batch->evictResident(batch->currentIndex());
}

void MainWindow::onStyleChanged(int index)
{
    if (busy || (!batch->pages().isEmpty() && !engineReady())) return;
    styleIndex = std::clamp(index, 0, 2);
    syncStyleActions();
    changeSelectedPages(&BatchPage::styleIndex, styleIndex,
                        [this](int row) { reenhancePage(row, false); });
}

void MainWindow::onStrokeChanged(int index)
{
    if (busy || (!batch->pages().isEmpty() && !engineReady())) return;
    strokeIndex = std::clamp(index, 0, 2);
    changeSelectedPages(&BatchPage::strokeIndex, strokeIndex,
                        [this](int row) { reenhancePage(row, true); });
}

void MainWindow::onDespeckleChanged(int index)
{
    if (busy) return;
    despeckleIndex = std::clamp(index, 0, 3);
    changeSelectedPages(&BatchPage::despeckleIndex, despeckleIndex, [this](int row) {
        rebinarizePage(row, batch->pages()[row].currentThreshold, row == batch->currentIndex(),
                       false);
    });
}

void MainWindow::onApplyToAllPages()
{
    if (busy || !engineReady() || batch->pages().isEmpty()) return;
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
        PageEditResult result{page.original, page.redactionRects};
        result.restyle = true;
        result.styleIndex = style;
        result.strokeIndex = stroke;
        result.despeckleIndex = despeckle;
        result.threshold = threshold;
        return result;
    };
    run.done = [this, threshold, clock](int) {
        showStatusMessage(
            statusBar(),
            QStringLiteral(
                "Applied Style, Stroke, Despeckle, and Threshold (%1) to all %2 pages in %3 s.")
                .arg(threshold)
                .arg(batch->pages().size())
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
