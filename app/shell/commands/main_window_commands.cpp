/*
 * Joins the row lists into one table and turns rows into Qt actions. fillMenu walks the table for
 * one place and sorts each row into fill, shared action, separator or new item; new items go
 * through addItem, which connects the handler. Feature commands are looked up by id when the item
 * is triggered, so a feature may bind or rebind its command after the item was made. The handlers
 * at the end act on the viewer and leave it alone while there is none.
 */
#include "app/shell/commands/main_window_commands.h"

#include "app/shell/commands/command_bindings.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/main_window.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include <vector>

namespace Tessivo {

std::span<const Command> MainWindowCommands::table()
{
    // Filled once and never changed afterwards, since the returned spans point into the vector's
    // storage and growing it could move the rows.
    static const std::vector<Command> rows = [] {
        std::vector<Command> all;
        for (const std::span<const Command> part :
             {documentMenuRows(), programMenuRows(), toolbarRows(), contextMenuRows()})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }();
    return rows;
}

QAction* MainWindowCommands::addItem(MainWindow& window, const Command& row, QWidget* container,
                                     int iconSize, int selectionCount)
{
    QString text = QString::fromUtf8(row.text);
    if ((row.flags & SelectionCount) && selectionCount >= 2)
        text += QStringLiteral(" (%1 Selected)").arg(selectionCount);
    auto* action = new QAction(text, container);
    container->addAction(action);
    if (row.toolTip) action->setToolTip(QString::fromUtf8(row.toolTip));
    if (row.glyph != kNoGlyph) setThemedIcon(action, row.glyph, iconSize);
    // No keys are set for an empty list, which leaves the action without a shortcut.
    const QList<QKeySequence> keys = row.keys.sequences();
    if (!keys.isEmpty()) action->setShortcuts(keys);
    if (row.check != Check::None) {
        action->setCheckable(true);
        // The start state is set before a handler is connected, so making a toggle that starts
        // checked does not run its handler.
        action->setChecked(row.check == Check::On);
    }
    // The first handler set wins, in the order slot, command, run.
    if (row.slot) {
        QObject::connect(action, &QAction::triggered, &window, row.slot);
    } else if (row.command) {
        QObject::connect(action, &QAction::triggered, &window,
                         [&window, id = *row.command] { window.bindings.run(id); });
    } else if (row.run) {
        // A toggle reacts to every change of its state, also one made in code.
        const bool onToggle = row.check != Check::None && row.group == Group::None;
        const auto run = [&window, handler = row.run] { handler(window); };
        // Items of an exclusive group use triggered, which setChecked() does not emit, so code can
        // check one to show the current state without running its handler.
        if (onToggle)
            QObject::connect(action, &QAction::toggled, &window, run);
        else
            QObject::connect(action, &QAction::triggered, &window, run);
    }
    if (row.flags & ClosesMenu) action->setProperty("closesMenu", true);
    return action;
}

void MainWindowCommands::fillMenu(MainWindow& window, QMenu& menu, Place place, int iconSize,
                                  int pageCount, const QList<int>& selected)
{
    for (const Command& row : table()) {
        if (row.place != place) continue;
        // The order of these tests matters: fill and shared-action rows may also lack a text, and
        // would end up as separators if the text were tested first.
        if (row.fill) {
            row.fill(window, &menu);
        } else if (row.action && !row.text) {
            if (QAction* shared = window.windowActions.*row.action) menu.addAction(shared);
        } else if (!row.text) {
            menu.addSeparator();
        } else {
            QAction* action =
                addItem(window, row, &menu, iconSize, static_cast<int>(selected.size()));
            // Worked out once, as the menu is filled; a later change of pages or selection needs a
            // new fill.
            action->setEnabled(needMet(row.need, pageCount, selected));
        }
    }
}

void MainWindowCommands::zoomIn(MainWindow& window)
{
    if (window.viewer) window.viewer->zoomIn();
}

void MainWindowCommands::zoomOut(MainWindow& window)
{
    if (window.viewer) window.viewer->zoomOut();
}

void MainWindowCommands::zoomToFit(MainWindow& window)
{
    if (window.viewer) window.viewer->zoomToFit();
}

void MainWindowCommands::zoomActualSize(MainWindow& window)
{
    if (window.viewer) window.viewer->zoomActualSize();
}

void MainWindowCommands::chooseTool(MainWindow& window, ViewerTool tool, const char* message)
{
    // Choosing the current tool again does not set it a second time, but the message is still
    // shown.
    if (window.viewer && window.viewer->currentTool() != tool) window.viewer->setActiveTool(tool);
    if (message) showStatusMessage(window.statusBar(), QString::fromUtf8(message), 4500);
}

}  // namespace Tessivo
