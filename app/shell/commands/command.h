// Command: one row of the main window's command table (main_window_commands.h). A row says
// where an item stands (a menu of the menu bar, the toolbar, a toolbar button's menu or a
// context menu), its text, keys and glyph, when it is enabled and what it runs. The menu
// bar, the toolbar and the context menus are built from the rows; the tests walk them.
// Plain data: rows are constants, built once at compile time.
#pragma once

#include "app/shell/commands/command_id.h"
#include "app/shell/window_actions.h"

#include <QKeySequence>
#include <QList>

#include <cstdint>
#include <optional>

class QWidget;

namespace Tessivo {

class MainWindow;

constexpr int kNoGlyph = -1;

// Where a row's item stands.
enum class Place : std::uint8_t {
    MenuBar,        // the menu named by the row's menu path
    Toolbar,        // the "Studio Workflow Bar", in row order
    ScanMenu,       // the drop-down menu of the toolbar's "Scan" button
    SaveMenu,       // the drop-down menu of the toolbar's "Save As..." button
    ThumbnailMenu,  // the thumbnail strip's context menu
    CanvasMenu,     // the page canvas's context menu
};

// When an item is enabled. Pages: while the batch holds pages (items of the menu bar and the
// toolbar join WindowActions::needingPages). The others are checked as a context menu opens.
enum class Need : std::uint8_t {
    Nothing,
    Pages,
    SeveralPages,         // two pages or more, so that there is something to split
    SelectionAfterFirst,  // the last selected page is not the first page
    SelectionCanMoveUp,   // the first selected page is not the first page
    SelectionCanMoveDown  // the last selected page is not the last page
};

// Whether `need` holds for a batch of `pageCount` pages with the page rows `selected`
// (ascending, without duplicates; may be empty).
bool needMet(Need need, int pageCount, const QList<int>& selected);

// The keys of an item: a standard key, which brings the running platform's bindings for it,
// or one sequence in portable text ("Ctrl+Shift+E"); none when neither is set.
struct CommandKeys {
    QKeySequence::StandardKey standard = QKeySequence::UnknownKey;
    const char* portable = nullptr;

    QList<QKeySequence> sequences() const;
};

// Items that can be checked, and how they start.
enum class Check : std::uint8_t { None, Off, On };
// Exclusive groups of the menu bar: one item of a group is checked at a time.
enum class Group : std::uint8_t { None, Tools, Views };

// Row flags.
enum CommandFlag : std::uint8_t {
    ClosesMenu = 1,      // closes a menu that otherwise stays open on a click
    SelectionCount = 2,  // context menus: " (N Selected)" follows the text for N >= 2
    UnboundIcon = 4,     // toolbar: the icon keeps the colours of the theme it was made in
};

struct Command {
    using Slot = void (MainWindow::*)();
    using Run = void (*)(MainWindow& window);
    // Adds items or a widget made in code to `container` (a QMenu or the QToolBar).
    using Fill = void (*)(MainWindow& window, QWidget* container);

    Place place = Place::MenuBar;
    // MenuBar: the menu's path, titles joined by '|' ("&Page Cleanup|Document Style"); a
    // menu is made where its first row stands.
    const char* menu = nullptr;
    // Null for a separator (or a row with `fill`); empty for an icon-only toolbar item.
    const char* text = nullptr;
    const char* toolTip = nullptr;
    CommandKeys keys = {};
    int glyph = kNoGlyph;  // icon_glyph.h
    Need need = Need::Nothing;
    // What the item runs: the window's slot, a handler of its own where the command takes an
    // argument or is no slot, or a feature's command (run through the window's
    // CommandBindings); none for a shared action or a toggle that only holds a state. A
    // checkable item outside a group runs `run` whenever it toggles.
    Slot slot = nullptr;
    Run run = nullptr;
    std::optional<CommandId> command = std::nullopt;
    Check check = Check::None;
    Group group = Group::None;
    // Where the window keeps the item's action. On a toolbar or canvas row without a
    // handler: the menu bar's action shown there too (renamed to the row's text when given).
    QAction* WindowActions::*action = nullptr;
    Fill fill = nullptr;
    std::uint8_t flags = 0;  // CommandFlag
};

}  // namespace Tessivo
