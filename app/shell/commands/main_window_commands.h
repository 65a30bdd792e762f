// MainWindowCommands: the main window's command table, one row per item of the menu bar, the
// toolbar, the toolbar buttons' menus and the context menus, and the code that turns rows
// into actions. MainWindow::buildMenus, buildToolbar and the context menus are loops over
// the table; the handlers are the window's slots or the features' commands, which an item
// runs through the window's CommandBindings. A friend of MainWindow, since rows name its
// private slots and members. GUI thread only.
#pragma once

#include "app/shell/commands/command.h"
#include "app/shell/viewer_tool.h"

#include <QList>

#include <span>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace Tessivo {

class MainWindow;

struct MainWindowCommands {
    // Every row, grouped by place, each place in the order its items stand. Static storage,
    // made on the first call.
    static std::span<const Command> table();

    // Appends the item of `row` (no separator, no fill) to `container`, a QMenu or QToolBar
    // that owns the new action: its text (with " (N Selected)" for `selectionCount` >= 2 on
    // a SelectionCount row), tooltip, keys, a themed icon of `iconSize` pixels, check state
    // and handler, connected with `window` as the receiver. Nothing else: groups, page needs
    // and the window's members are the callers' business.
    static QAction* addItem(MainWindow& window, const Command& row, QWidget* container,
                            int iconSize, int selectionCount = 0);
    // Appends the rows of `place` to `menu`: separators, fills, shared actions and new items,
    // each enabled as its need says for a batch of `pageCount` pages and the page rows
    // `selected`. For the toolbar buttons' menus and the context menus.
    static void fillMenu(MainWindow& window, QMenu& menu, Place place, int iconSize, int pageCount,
                         const QList<int>& selected);

private:
    // The parts of the table, by place (document_menu_rows.cpp: File, Edit and Page Cleanup;
    // program_menu_rows.cpp: Scanner, View, Workflow and Help; toolbar_rows.cpp;
    // context_menu_rows.cpp).
    static std::span<const Command> documentMenuRows();
    static std::span<const Command> programMenuRows();
    static std::span<const Command> toolbarRows();
    static std::span<const Command> contextMenuRows();

    // Handlers the rows share.
    static void zoomIn(MainWindow& window);
    static void zoomOut(MainWindow& window);
    static void zoomToFit(MainWindow& window);
    static void zoomActualSize(MainWindow& window);
    // Makes `tool` the canvas's tool and shows `message` (may be null) in the status bar.
    static void chooseTool(MainWindow& window, ViewerTool tool, const char* message);

    // Fills of the menu bar (main_window_menus.cpp).
    static void addStyleItems(MainWindow& window, QWidget* menu);
    static void addNativeScannerToggle(MainWindow& window, QWidget* menu);
    static void addThemeItems(MainWindow& window, QWidget* menu);
    static void addLanguageItems(MainWindow& window, QWidget* menu);

    // Widgets of the toolbar (main_window_toolbar.cpp).
    static void addScanButton(MainWindow& window, QWidget* toolbar);
    static void addProfileSelector(MainWindow& window, QWidget* toolbar);
    static void addWatchButton(MainWindow& window, QWidget* toolbar);
    static void addZoomButton(MainWindow& window, QWidget* toolbar);
    static void addPeekButton(MainWindow& window, QWidget* toolbar);
    static void addSpacer(MainWindow& window, QWidget* toolbar);
    static void addSaveAsButton(MainWindow& window, QWidget* toolbar);
    static void addInspectorButton(MainWindow& window, QWidget* toolbar);

    // The canvas menu's peek toggle (main_window_context_menus.cpp).
    static void addPeekToggle(MainWindow& window, QWidget* menu);
};

}  // namespace Tessivo
