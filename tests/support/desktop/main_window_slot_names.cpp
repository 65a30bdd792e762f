/*
 * Turns a slot's name into a member pointer through a fixed table, built on the first call and
 * only read afterwards.
 */
#include "tests/support/desktop/main_window_test_access.h"

#include <QHash>

namespace Tessivo {

MainWindowTestAccess::Slot MainWindowTestAccess::slotNamed(const QByteArray& name)
{
    static const QHash<QByteArray, Slot> byName{
        {"onUserGuideDialog", &MainWindow::onUserGuideDialog},
        {"onAboutDialog", &MainWindow::onAboutDialog},
    };
    return byName.value(name, nullptr);
}

}  // namespace Tessivo
