#include "app/shell/main_window.h"

// Commands whose behaviour has not arrived yet: connected where the interface offers them,
// they do nothing.

namespace Tessivo {

void MainWindow::importDroppedUrls(const QList<QUrl>& urls)
{
}

void MainWindow::onInspectPdfA3Archive()
{
}

void MainWindow::onOpenSplitBatchDialog()
{
}

void MainWindow::onOpenSearchDialog()
{
}

void MainWindow::onOpenPiiRedactDialog()
{
}

void MainWindow::onPrintDocument()
{
}

void MainWindow::onPrintPreview()
{
}

void MainWindow::onJobProfileSelected(int index)
{
}

void MainWindow::onSaveJobProfile()
{
}

void MainWindow::onDeleteJobProfile()
{
}

void MainWindow::onQuickExportProfilePreferred()
{
}

void MainWindow::onStampDialog()
{
}

void MainWindow::onQuickStampBatch()
{
}

void MainWindow::onUserGuideDialog()
{
}

}  // namespace Tessivo
