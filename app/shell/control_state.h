// Null-tolerant reads and writes of the main window's actions, for commands that
// may run while some of those controls do not exist (tests, or the window still being
// built). GUI thread.
#pragma once

class QAction;

namespace Tessivo {

// False for a null action.
bool isChecked(const QAction* action);
// Nothing for a null action.
void setChecked(QAction* action, bool checked);

}  // namespace Tessivo
