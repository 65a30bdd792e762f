// MainWindow's page order commands: moving the selected pages as one block, deleting them
// and clearing the batch.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/prompts.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"

#include <QAction>
#include <QLabel>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace Tessivo {

// Shows page `index` in the canvas when it can be made resident.
void MainWindow::showPageInViewer(int index, bool refit)
{
    // When the page can't be made resident, the canvas keeps what it was showing.
    if (viewer && batch->ensureResident(index))
        viewer->setImages(batch->page(index).original, batch->page(index).bitonalImage, refit);
}

// Moves the selected pages, gathered into one block, to the gap before `targetRow`, counted in the
// order before the move. Selection, current page and canvas then follow the block to its new
// place.
void MainWindow::onReorderSelectedPages(int targetRow)
{
    if (!runState->idle()) return;
    const QList<int> selected = selectedPageRows();
    const int position = batch->movePages(selected, targetRow);
    // A negative position means the batch refused the move, so nothing is refreshed.
    if (position < 0) return;
    const int moved = static_cast<int>(selected.size());
    invalidateSearchResults();

    batch->setCurrentIndex(position);
    if (thumbnailList) {
        // Rebuilding the selection row by row would otherwise send list signals for half-finished
        // states.
        const QSignalBlocker blocker(thumbnailList);
        refreshAllThumbnailIcons();
        refreshThumbnailCaptions();
        thumbnailList->clearSelection();
        // The moved pages now lie side by side from `position`, even if they were scattered
        // before.
        for (int row = position; row < position + moved && row < thumbnailList->count(); ++row)
            thumbnailList->item(row)->setSelected(true);
        // NoUpdate makes the row current without touching the selection just rebuilt; the default
        // would reduce it to one row.
        thumbnailList->setCurrentRow(position, QItemSelectionModel::NoUpdate);
    } else {
        refreshThumbnailCaptions();
    }

    showPageInViewer(position, false);
    refreshInspector();
    updateBatchControls();
    updateUndoAction();
    showStatusMessage(
        statusBar(),
        QStringLiteral("Reordered %1 page(s) to position %2.").arg(moved).arg(position + 1), 3000);
}

// Aims at the gap before the page above the first selected one. Rows 2 and 4 give target 1 and end
// up as rows 1 and 2; a selection starting at row 0 stays put.
void MainWindow::onMoveSelectedPagesUp()
{
    const QList<int> selected = selectedPageRows();
    if (!selected.isEmpty() && selected.first() > 0) onReorderSelectedPages(selected.first() - 1);
}

// The target is a gap in the old order, hence +2: one past the last selected row is where the
// block already ends. Rows 1 and 2 of 6 give target 4, page 3 slips in front and the block starts
// at row 2.
void MainWindow::onMoveSelectedPagesDown()
{
    const QList<int> selected = selectedPageRows();
    if (!selected.isEmpty() && selected.last() < batch->size() - 1)
        onReorderSelectedPages(selected.last() + 2);
}

void MainWindow::onDeleteSelectedPages()
{
    if (!runState->idle()) return;
    const QList<int> rows = selectedPageRows();
    if (rows.isEmpty()) return;
    {
        const QSignalBlocker blocker(thumbnailList);
        // Removes from the highest row down, so the rows still to be removed keep their numbers.
        // Taking row 1 before row 3 would shift the latter to 2.
        for (auto row = rows.crbegin(); row != rows.crend(); ++row) batch->removePage(*row);
    }
    if (viewer) viewer->clearHighlights();
    // The page that moved up into the first freed row becomes current. Deleting rows 3 and 4 of 5
    // leaves 3 pages, and 3 is clamped to row 2.
    settleAfterPageRemoval(rows.first(), true);
}

// After pages left the batch: icons and captions are redrawn, page `current` (clamped)
// becomes current and is shown, or the canvas is cleared when no page is left; inspector,
// controls and undo follow.
void MainWindow::settleAfterPageRemoval(int current, bool refit)
{
    refreshAllThumbnailIcons();
    refreshThumbnailCaptions();
    if (!batch->isEmpty()) {
        // Needs the non-empty check above: with no pages the upper bound would be -1, below the
        // lower one, which std::clamp doesn't allow.
        batch->setCurrentIndex(std::clamp(current, 0, batch->size() - 1));
        if (thumbnailList) thumbnailList->setCurrentRow(batch->currentIndex());
        showPageInViewer(batch->currentIndex(), refit);
    } else {
        if (viewer) viewer->clear();
        batch->setCurrentIndex(0);
        if (controls.engineStatusLabel)
            setTranslatedText(controls.engineStatusLabel, QStringLiteral("Batch cleared • Ready"));
    }
    refreshInspector();
    updateBatchControls();
    updateUndoAction();
}

// Empties the batch after a confirmation; an empty batch or a busy window asks nothing.
void MainWindow::onClearPages()
{
    if (!runState->idle() || batch->isEmpty()) return;
    MessagePrompt question;
    question.parent = this;
    question.icon = QMessageBox::Question;
    question.title = QStringLiteral("Clear All Pages");
    question.text =
        QStringLiteral("Discard all %1 page(s) in the current batch?").arg(batch->size());
    // The order matters: the answer is compared by position, and 0 is Yes.
    question.buttons = {{{}, QMessageBox::YesRole, QMessageBox::Yes},
                        {{}, QMessageBox::NoRole, QMessageBox::No}};
    // The question runs an event loop: a long operation may have started meanwhile.
    if (prompts().ask(question).button != 0 || !runState->idle()) return;

    batch->clear();
    if (viewer) viewer->clear();
    refreshInspector();
    updateBatchControls();
    updateUndoAction();
    if (controls.engineStatusLabel)
        setTranslatedText(controls.engineStatusLabel, QStringLiteral("Batch cleared • Ready"));
    showStatusMessage(statusBar(), QStringLiteral("All pages cleared from batch queue."), 3000);
}

}  // namespace Tessivo
