/*
 * Counts the holders of each key sequence over all actions, then shortens the lists that have
 * clashing alternatives.
 */
#include "app/shell/alternate_key_clashes.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>

namespace Tessivo {

void dropClashingAlternateKeys(const QList<QAction*>& actions)
{
    // The counts stay fixed while lists shrink, so an alternative shared by two actions is dropped
    // from both.
    QHash<QKeySequence, int> holders;
    for (const QAction* action : actions)
        for (const QKeySequence& keys : action->shortcuts()) ++holders[keys];
    for (QAction* action : actions) {
        const QList<QKeySequence> keys = action->shortcuts();
        if (keys.size() < 2) continue;
        QList<QKeySequence> kept{keys.first()};
        for (qsizetype i = 1; i < keys.size(); ++i)
            if (holders.value(keys[i]) < 2) kept.append(keys[i]);
        if (kept.size() != keys.size()) action->setShortcuts(kept);
    }
}

}  // namespace Tessivo
