#include "app/shell/control_state.h"

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>

namespace Tessivo {

bool isChecked(const QAction* action)
{
    return action && action->isChecked();
}

void setChecked(QAction* action, bool checked)
{
    if (action) action->setChecked(checked);
}

void showIndexQuietly(QComboBox* combo, int index)
{
    if (!combo) return;
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

}  // namespace Tessivo
