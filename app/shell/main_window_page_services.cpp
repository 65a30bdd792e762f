// MainWindow's face to its features' page work (WindowServices): its views of the pages
// (after pages left, moved or were cleared), kept actions, page style and the page edit road.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/tasks/page_edit_task.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"

#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

namespace Tessivo {

WindowActions& MainWindow::actions()
{
    return windowActions;
}

DocumentViewer* MainWindow::pageViewer()
{
    return viewer;
}

void MainWindow::goToPage(int row)
{
    if (thumbnailList) thumbnailList->setCurrentRow(row);
}

void MainWindow::removePages(const QList<int>& rows, int current, bool refit)
{
    {
        const QSignalBlocker blocker(thumbnailList);
        for (auto row = rows.crbegin(); row != rows.crend(); ++row) batch->removePage(*row);
    }
    settleAfterPageRemoval(current < 0 ? batch->currentIndex() : current, refit);
}

// After pages left the batch: icons and captions are redrawn, page `current` (clamped)
// becomes current and is shown, or the canvas is cleared when no page is left; inspector,
// controls and undo follow.
void MainWindow::settleAfterPageRemoval(int current, bool refit)
{
    refreshAllThumbnailIcons();
    refreshThumbnailCaptions();
    if (!batch->isEmpty()) {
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

void MainWindow::showMovedPages(int first, int count)
{
    if (thumbnailList) {
        const QSignalBlocker blocker(thumbnailList);
        thumbnailList->clearSelection();
        for (int row = first; row < first + count && row < thumbnailList->count(); ++row)
            thumbnailList->item(row)->setSelected(true);
        thumbnailList->setCurrentRow(first, QItemSelectionModel::NoUpdate);
    }
    showPageInViewer(first, false);
    refreshInspector();
    updateBatchControls();
    updateUndoAction();
}

void MainWindow::showClearedBatch()
{
    if (viewer) viewer->clear();
    refreshInspector();
    updateBatchControls();
    updateUndoAction();
    if (controls.engineStatusLabel)
        setTranslatedText(controls.engineStatusLabel, QStringLiteral("Batch cleared • Ready"));
}

// Shows page `index` in the canvas when it can be made resident.
void MainWindow::showPageInViewer(int index, bool refit)
{
    if (viewer && batch->ensureResident(index))
        viewer->setImages(batch->page(index).original, batch->page(index).bitonalImage, refit);
}

PageStyleLevels MainWindow::shownPageStyle() const
{
    if (!inspector) return {};
    return {inspector->styleIndex(), inspector->strokeIndex(), inspector->despeckleIndex()};
}

void MainWindow::setPageStyle(const PageStyleLevels& levels, bool show)
{
    styleIndex = levels.style;
    strokeIndex = levels.stroke;
    despeckleIndex = levels.despeckle;
    if (!show) return;
    if (inspector) inspector->showStyle(styleIndex, strokeIndex, despeckleIndex);
    syncStyleActions();
}

PageStyleLevels MainWindow::pageStyle() const
{
    return {styleIndex, strokeIndex, despeckleIndex};
}

PageInspector* MainWindow::pageInspector()
{
    return inspector;
}

bool MainWindow::wholeBatchScope() const
{
    return inspector && inspector->wholeBatchScope();
}

void MainWindow::refreshThumbnailIcon(int row)
{
    updateThumbnailIcon(row);
}

bool MainWindow::startPageEditTask(const QList<int>& rows, const PageEditRun& run)
{
    return editTask->start(rows, run);
}

PageReprocessor& MainWindow::pageReprocessor()
{
    return *reprocessor;
}

QList<int> MainWindow::allPageRows() const
{
    QList<int> rows;
    for (int i = 0; i < batch->size(); ++i) rows.append(i);
    return rows;
}

}  // namespace Tessivo
