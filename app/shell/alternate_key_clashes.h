// Keeps every key the menus document working on every platform. A standard key brings the
// platform's alternatives along (on Linux, Delete also takes Ctrl+D), and an alternative may
// be a sequence the program gives to a command of its own; Qt then calls the sequence
// ambiguous and triggers neither action. Used by the main window once its actions exist.
#pragma once

#include <QList>

class QAction;

namespace Tessivo {

// Removes from each action of `actions` the sequences after its first (the alternatives a
// standard key brought) that another action of `actions` holds too. First sequences are
// never touched, so a clash between two of them stays visible. GUI thread.
void dropClashingAlternateKeys(const QList<QAction*>& actions);

}  // namespace Tessivo
