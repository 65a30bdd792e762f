#include "tests/support/desktop/main_window_test_access.h"

#include <QHash>

namespace Tessivo {

MainWindowTestAccess::Slot MainWindowTestAccess::slotNamed(const QByteArray& name)
{
    static const QHash<QByteArray, Slot> byName{
        {"onOpenFiles", &MainWindow::onOpenFiles},
        {"onOpenFolder", &MainWindow::onOpenFolder},
        {"onClearPages", &MainWindow::onClearPages},
        {"onDeleteSelectedPages", &MainWindow::onDeleteSelectedPages},
        {"onMoveSelectedPagesUp", &MainWindow::onMoveSelectedPagesUp},
        {"onMoveSelectedPagesDown", &MainWindow::onMoveSelectedPagesDown},
        {"onToggleSplitBeforeSelected", &MainWindow::onToggleSplitBeforeSelected},
        {"onRenameSplitDocument", &MainWindow::onRenameSplitDocument},
        {"onTwainScan", &MainWindow::onTwainScan},
        {"onCopyPageOcrText", &MainWindow::onCopyPageOcrText},
        {"onUserGuideDialog", &MainWindow::onUserGuideDialog},
        {"onAboutDialog", &MainWindow::onAboutDialog},
    };
    return byName.value(name, nullptr);
}

}  // namespace Tessivo
