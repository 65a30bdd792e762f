// Null-tolerant reads and writes of the main window's actions and combos, for commands that
// may run while some of those controls do not exist (tests, or the window still being
// built). GUI thread.
#pragma once

class QAction;
class QComboBox;

namespace Tessivo {

// False for a null action.
bool isChecked(const QAction* action);
// Nothing for a null action.
void setChecked(QAction* action, bool checked);
// Shows row `index` with the combo's signals blocked, so that no command runs; nothing for
// a null combo.
void showIndexQuietly(QComboBox* combo, int index);

}  // namespace Tessivo
