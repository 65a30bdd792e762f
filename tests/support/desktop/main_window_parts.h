// The main window's parts as a user meets them, through its public face: a widget found
// among its Qt children by type or object name, a menu-bar item by its path. For the desktop
// tests; what only the window itself holds stays in main_window_test_access.h.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>

namespace TessivoTest {

// The window's child of type T named `objectName` (any name when null); null when none.
template <class T>
T* windowPart(const QObject& window, const char* objectName = nullptr)
{
    return objectName ? window.findChild<T*>(QString::fromLatin1(objectName))
                      : window.findChild<T*>();
}

// The menu-bar item at `path`: menu titles, then the item's text, joined by '|'. Null when any
// step is missing.
inline QAction* menuItem(const QMainWindow& window, const QString& path)
{
    QList<QAction*> actions = window.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& step : path.split(u'|')) {
        found = nullptr;
        for (QAction* action : actions)
            if (action->text() == step) found = action;
        if (!found) return nullptr;
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

}  // namespace TessivoTest
