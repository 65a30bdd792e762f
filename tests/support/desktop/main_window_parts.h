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

#include <gtest/gtest.h>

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

// The View menu's language items, by UiLanguage, whatever language the window shows: the menu
// is the one naming "简体中文", which no language translates.
inline QList<QAction*> languageItems(const QMainWindow& window)
{
    for (const QMenu* menu : window.findChildren<QMenu*>())
        for (const QAction* action : menu->actions())
            if (action->text() == QStringLiteral("简体中文")) return menu->actions();
    return {};
}
// Chooses `language` (a UiLanguage) in the View menu, as a user would.
inline void chooseLanguage(const QMainWindow& window, int language)
{
    QAction* item = languageItems(window).value(language);
    EXPECT_NE(item, nullptr) << "no language item " << language;
    if (item) item->trigger();
}

}  // namespace TessivoTest
