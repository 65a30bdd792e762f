// MainWindow's face to the search, split, cleanup and export features (WindowServices): its
// views, kept actions and page style.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"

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

void MainWindow::removeBlankPages()
{
    onRemoveBlankPages();
}

}  // namespace Tessivo
