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

// The window's kept menu items the tests read or set.
inline QAction* undoItem(const QMainWindow& window)
{
    return menuItem(window, QStringLiteral("&Edit && Zones|Undo"));
}
// The document style items, by style index 0..2.
inline QAction* styleItem(const QMainWindow& window, int style)
{
    const char* const names[] = {"Crisp Text (Adaptive 1-Bit)", "Clean Page (White Background)",
                                 "Faded / Receipt (Contour Rebuild)"};
    return menuItem(
        window, QStringLiteral("&Page Cleanup|Document Style|") + QString::fromUtf8(names[style]));
}
inline QAction* ocrLayerItem(const QMainWindow& window)
{
    return menuItem(window, QStringLiteral("&File|Embed Searchable OCR Text Layer in PDFs"));
}
inline QAction* embedOriginalsItem(const QMainWindow& window)
{
    return menuItem(window,
                    QStringLiteral("&File|Embed Original Scan in PDF (PDF/A-3 Compliance)"));
}

// The import cleanups and the blank skip page intake reads.
enum class IntakeToggle { CleanBorders, PunchHoles, Orient, Deskew, SkipBlank };
inline QAction* intakeToggle(const QMainWindow& window, IntakeToggle toggle)
{
    const char* const names[] = {
        "Auto-Clean Dark Borders on Import / Scan", "Auto-Remove Punch Holes on Import / Scan",
        "Auto-Orient (90°/180°) on Import / Scan", "Auto-Deskew on Import / Scan",
        "Auto-Skip Blank Pages on Import / Scan"};
    return menuItem(window, QStringLiteral("&Page Cleanup|Auto-Cleanup on Import / Scan|") +
                                QString::fromUtf8(names[static_cast<int>(toggle)]));
}

}  // namespace TessivoTest
