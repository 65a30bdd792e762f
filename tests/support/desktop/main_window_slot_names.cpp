#include "tests/support/desktop/main_window_test_access.h"

#include <QHash>

namespace Tessivo {

MainWindowTestAccess::Slot MainWindowTestAccess::slotNamed(const QByteArray& name)
{
    static const QHash<QByteArray, Slot> byName{
        {"onInspectPdfA3Archive", &MainWindow::onInspectPdfA3Archive},
        {"onClearPages", &MainWindow::onClearPages},
        {"onDeleteSelectedPages", &MainWindow::onDeleteSelectedPages},
        {"onMoveSelectedPagesUp", &MainWindow::onMoveSelectedPagesUp},
        {"onMoveSelectedPagesDown", &MainWindow::onMoveSelectedPagesDown},
        {"onToggleSplitBeforeSelected", &MainWindow::onToggleSplitBeforeSelected},
        {"onRenameSplitDocument", &MainWindow::onRenameSplitDocument},
        {"onCopyPageOcrText", &MainWindow::onCopyPageOcrText},
        {"onSaveJobProfile", &MainWindow::onSaveJobProfile},
        {"onDeleteJobProfile", &MainWindow::onDeleteJobProfile},
        {"onQuickExportProfilePreferred", &MainWindow::onQuickExportProfilePreferred},
        {"onUndoPageEdit", &MainWindow::onUndoPageEdit},
        {"onResetPageToOriginal", &MainWindow::onResetPageToOriginal},
        {"onRotateLeft", &MainWindow::onRotateLeft},
        {"onRotateRight", &MainWindow::onRotateRight},
        {"onRotate180", &MainWindow::onRotate180},
        {"onAutoOrientSmart", &MainWindow::onAutoOrientSmart},
        {"onAutoOrientCurrent", &MainWindow::onAutoOrientCurrent},
        {"onAutoOrientAll", &MainWindow::onAutoOrientAll},
        {"onAutoDeskewSmart", &MainWindow::onAutoDeskewSmart},
        {"onAutoDeskewCurrent", &MainWindow::onAutoDeskewCurrent},
        {"onAutoDeskewAll", &MainWindow::onAutoDeskewAll},
        {"onCleanBordersSmart", &MainWindow::onCleanBordersSmart},
        {"onCleanBordersCurrent", &MainWindow::onCleanBordersCurrent},
        {"onCleanBordersAll", &MainWindow::onCleanBordersAll},
        {"onAutoCropBordersSmart", &MainWindow::onAutoCropBordersSmart},
        {"onAutoCropBordersCurrent", &MainWindow::onAutoCropBordersCurrent},
        {"onRemovePunchHolesSmart", &MainWindow::onRemovePunchHolesSmart},
        {"onRemovePunchHolesCurrent", &MainWindow::onRemovePunchHolesCurrent},
        {"onRemovePunchHolesAll", &MainWindow::onRemovePunchHolesAll},
        {"onSuppressBleedThroughSmart", &MainWindow::onSuppressBleedThroughSmart},
        {"onSuppressBleedThroughCurrent", &MainWindow::onSuppressBleedThroughCurrent},
        {"onSuppressBleedThroughAll", &MainWindow::onSuppressBleedThroughAll},
        {"onRemoveBlankPages", &MainWindow::onRemoveBlankPages},
        {"onApplyToAllPages", &MainWindow::onApplyToAllPages},
        {"onConfigureWatchFolder", &MainWindow::onConfigureWatchFolder},
        {"onWatchFolderToggled", &MainWindow::onWatchFolderToggled},
        {"onUserGuideDialog", &MainWindow::onUserGuideDialog},
        {"onCheckForUpdates", &MainWindow::onCheckForUpdates},
        {"onAboutDialog", &MainWindow::onAboutDialog},
    };
    return byName.value(name, nullptr);
}

}  // namespace Tessivo
