// MainWindow's face to its features (WindowServices).

#include "app/shell/main_window.h"

#include "app/shell/translation/widget_retranslation.h"

#include <QStatusBar>

namespace Tessivo {

PageBatch& MainWindow::pageBatch()
{
    return *batch;
}

CommandState& MainWindow::commandState()
{
    return *runState;
}

CommandBindings& MainWindow::commandBindings()
{
    return bindings;
}

PageTask& MainWindow::windowTask()
{
    return *longTask;
}

QWidget* MainWindow::dialogParent()
{
    return this;
}

void MainWindow::showStatus(const QString& text, int timeoutMs)
{
    showStatusMessage(statusBar(), text, timeoutMs);
}

DesktopFeatures& MainWindow::features()
{
    return *desktopFeatures;
}

}  // namespace Tessivo
