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

void MainWindow::onCopyPageOcrText()
{
}

void MainWindow::onSummarizeDocument()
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

void MainWindow::onUndoPageEdit()
{
}

void MainWindow::onResetPageToOriginal()
{
}

void MainWindow::onViewerRegionSelected(ViewerTool tool, QRect imageRect)
{
}

void MainWindow::onRotateLeft()
{
}

void MainWindow::onRotateRight()
{
}

void MainWindow::onRotate180()
{
}

void MainWindow::onAutoOrientSmart()
{
}

void MainWindow::onAutoOrientCurrent()
{
}

void MainWindow::onAutoOrientAll()
{
}

void MainWindow::onAutoDeskewSmart()
{
}

void MainWindow::onAutoDeskewCurrent()
{
}

void MainWindow::onAutoDeskewAll()
{
}

void MainWindow::onCleanBordersSmart()
{
}

void MainWindow::onCleanBordersCurrent()
{
}

void MainWindow::onCleanBordersAll()
{
}

void MainWindow::onAutoCropBordersSmart()
{
}

void MainWindow::onAutoCropBordersCurrent()
{
}

void MainWindow::onRemovePunchHolesSmart()
{
}

void MainWindow::onRemovePunchHolesCurrent()
{
}

void MainWindow::onRemovePunchHolesAll()
{
}

void MainWindow::onSuppressBleedThroughSmart()
{
}

void MainWindow::onSuppressBleedThroughCurrent()
{
}

void MainWindow::onSuppressBleedThroughAll()
{
}

void MainWindow::onRemoveBlankPages()
{
}

void MainWindow::onPageCleanupPanelDialog()
{
}

void MainWindow::onApplyToAllPages()
{
}

void MainWindow::onThresholdSliderChanged(int value)
{
}

void MainWindow::onStyleChanged(int index)
{
}

void MainWindow::onStrokeChanged(int index)
{
}

void MainWindow::onDespeckleChanged(int index)
{
}

void MainWindow::onViewModeSelected(ViewMode mode)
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

void MainWindow::onUserGuideDialog()
{
}

}  // namespace Tessivo
