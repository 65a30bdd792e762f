// MainWindow's threshold presets and the release of a threshold-slider drag: both give the
// selected pages a new threshold once, after the current page was previewed.

#include "app/shell/main_window.h"

#include <QSlider>

namespace Tessivo {

void MainWindow::applyThresholdPreset(int level)
{
    if (busy || pages.isEmpty()) return;
    const QList<int> rows = selectedPageRows();
    for (const int row : rows) {
        if (row < 0 || row >= pages.size()) continue;
        const BatchPage& page = pages[row];
        // Each page keeps its own automatic levels: "Dark" on three pages gives three values.
        const int preset = level == 0 ? page.tLight : level == 2 ? page.tDark : page.tMedium;
        if (preset == page.currentThreshold) continue;
        pushUndoSnapshot(row);
        rebinarizePage(row, preset, row == currentPageIndex, false);
    }
    // Re-binarising loads each page; a large selection must not outgrow the residency limit.
    evictResidentPages(currentPageIndex);
    if (!rows.isEmpty()) refreshInspector();
}

void MainWindow::beginThresholdDrag()
{
    thresholdDragUndoTaken = false;
}

void MainWindow::finishThresholdDrag()
{
    thresholdDragUndoTaken = false;
    if (busy || !thresholdSlider) return;
    const int value = thresholdSlider->value();
    const QList<int> rows = selectedPageRows();
    // The current page was re-binarised live during the drag.
    if (rows.size() < 2) return;
    for (const int row : rows) {
        if (row == currentPageIndex || row < 0 || row >= pages.size()) continue;
        if (pages[row].currentThreshold != value) rebinarizePage(row, value, false, false);
    }
    evictResidentPages(currentPageIndex);
}

}  // namespace Tessivo
