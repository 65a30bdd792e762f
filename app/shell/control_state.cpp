/*
 * Reads and writes an action's checked state behind a null test, so callers need none of their
 * own.
 */
#include "app/shell/control_state.h"

#include <QAction>

namespace Tessivo {

bool isChecked(const QAction* action)
{
    return action && action->isChecked();
}

void setChecked(QAction* action, bool checked)
{
    if (action) action->setChecked(checked);
}

}  // namespace Tessivo
