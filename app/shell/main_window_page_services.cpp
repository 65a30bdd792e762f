// MainWindow's face to its features' page work (WindowServices): its views, kept actions,
// page style and the page edit road.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/tasks/page_edit_task.h"

#include <QSignalBlocker>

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

void MainWindow::removePages(const QList<int>& rows)
{
    {
        const QSignalBlocker blocker(thumbnailList);
        for (auto row = rows.crbegin(); row != rows.crend(); ++row) batch->removePage(*row);
    }
    settleAfterPageRemoval(batch->currentIndex(), false);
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
