#include "app/shell/main_window.h"

// Commands whose behaviour has not arrived yet: connected where the interface offers them,
// they do nothing.

namespace Tessivo {

void MainWindow::onCopyPageOcrText()
{
}

void MainWindow::onSummarizeDocument()
{
}

void MainWindow::onBatchJobFinished(int totalCompleted, double totalSeconds, double avgPagesPerSec)
{
}

void MainWindow::onConfigureWatchFolder()
{
}

void MainWindow::onWatchFolderToggled()
{
}

}  // namespace Tessivo
