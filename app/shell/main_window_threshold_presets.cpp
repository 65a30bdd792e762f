// MainWindow's threshold presets and the release of a threshold-slider drag: both give the
// selected pages a new threshold once, after the current page was previewed.

#include "app/shell/main_window.h"

#include "app/shell/inspector/page_inspector.h"

#include <utility>

namespace Tessivo {

// Gives each selected page its own automatic level (0 light, 1 medium, 2 dark). Nothing
// while busy or without pages.
void MainWindow::applyThresholdPreset(int level)
{
    if (busy || batch->pages().isEmpty()) return;
    const QList<int> rows = selectedPageRows();
    for (const int row : rows) {
        if (row < 0 || row >= batch->pages().size()) continue;
        const BatchPage& page = batch->pages()[row];
        // Each page keeps its own automatic levels: "Dark" on three pages gives three values.
        const int preset = level == 0 ? page.tLight : level == 2 ? page.tDark : page.tMedium;
        if (preset == page.currentThreshold) continue;
        batch->pushUndoSnapshot(row);
        rebinarizePage(row, preset, row == batch->currentIndex(), false);
    }
    // Re-binarising loads each page; a large selection must not outgrow the residency limit.
    batch->evictResident(batch->currentIndex());
    if (!rows.isEmpty()) refreshInspector();
}

// The threshold slider's press and release: a drag previews on the current page and
// applies the value to the other selected pages once, at release.
void MainWindow::beginThresholdDrag()
{
    thresholdDragUndoTaken = false;
}

void MainWindow::finishThresholdDrag()
{
    const bool undoTaken = std::exchange(thresholdDragUndoTaken, false);
    if (busy || !inspector) return;
    // The current page was re-binarised live during the drag, which took the undo steps.
    QList<int> others = selectedPageRows();
    others.removeAll(batch->currentIndex());
    rethresholdPages(others, inspector->threshold(), !undoTaken);
}

}  // namespace Tessivo
