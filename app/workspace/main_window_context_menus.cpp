// MainWindow's context menus of the thumbnail strip and the page canvas. Both are built
// anew on each request and popped up through the prompts seam.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/prompts.h"
#include "app/shell/viewer/document_viewer.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <functional>

namespace Tessivo {

namespace {

constexpr int kMenuIconSize = 15;

// Adds an entry that calls `run` when chosen. A negative `glyph` gives an entry without an icon; 0
// counts as a glyph.
QAction* addEntry(QMenu& menu, const QString& text, int glyph, std::function<void()> run,
                  bool enabled = true)
{
    QAction* action =
        glyph >= 0 ? menu.addAction(makeIcon(glyph, kMenuIconSize), text) : menu.addAction(text);
    // The menu is the connection's context object, so the connection and the captured `run` go
    // when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, &menu, std::move(run));
    action->setEnabled(enabled);
    return action;
}

// Adds the window's own actions, so their checked and enabled states match the rest of the window.
// QMenu does not take ownership of an action added this way, so they outlive the menu. Null
// actions are skipped.
void addShared(QMenu& menu, std::initializer_list<QAction*> actions)
{
    for (QAction* action : actions)
        if (action) menu.addAction(action);
}

}  // namespace

void MainWindow::showThumbnailContextMenu(QPoint localPos)
{
    if (pages.isEmpty() || !thumbnailList) return;
    // A click on an unselected page makes it the whole selection, while a click on a selected one
    // keeps a multiple selection. A click beside the pages finds no item and also leaves the
    // selection as it is.
    if (QListWidgetItem* item = thumbnailList->itemAt(localPos); item && !item->isSelected()) {
        thumbnailList->clearSelection();
        item->setSelected(true);
        thumbnailList->setCurrentItem(item);
    }
    // Read after the selection was adjusted, because the captions and the enabled states below
    // depend on it.
    const QList<int> selected = selectedPageRows();
    const int n = static_cast<int>(pages.size());
    // The count shows from two pages on: three selected pages add " (3 Selected)", a single one
    // adds nothing.
    const QString suffix =
        selected.size() >= 2 ? QStringLiteral(" (%1 Selected)").arg(selected.size()) : QString();
    // Must be tested before each first() or last() below, as neither may be called on an empty
    // list.
    const bool hasSelection = !selected.isEmpty();

    QMenu menu(this);
    addEntry(menu, QStringLiteral("Rotate Left 90°") + suffix, IconGlyph::RotateLeft,
             [this] { onRotateLeft(); });
    addEntry(menu, QStringLiteral("Rotate Right 90°") + suffix, IconGlyph::RotateRight,
             [this] { onRotateRight(); });
    addEntry(menu, QStringLiteral("Auto-Deskew") + suffix, IconGlyph::Deskew,
             [this] { onAutoDeskewCurrent(); });
    addEntry(menu, QStringLiteral("Clean Dark Borders") + suffix, IconGlyph::CleanBorders,
             [this] { onCleanBordersCurrent(); });
    menu.addSeparator();
    // The batch's first page has no page before it to split from. With rows in ascending order, a
    // selection of row 0 alone disables the entry, while rows 0 and 3 enable it.
    addEntry(
        menu, QStringLiteral("Toggle Document Split Before Page (Ctrl+Alt+S)"),
        IconGlyph::SplitDocument, [this] { onToggleSplitBeforeSelected(); },
        hasSelection && selected.last() > 0);
    addEntry(menu, QStringLiteral("Rename Split Document..."), -1,
             [this] { onRenameSplitDocument(); });
    addEntry(
        menu, QStringLiteral("Auto-Split Batch Rules..."), -1, [this] { onOpenSplitBatchDialog(); },
        n > 1);
    menu.addSeparator();
    // One selected page at the edge blocks the move: rows 0 and 2 cannot move earlier, rows 1 and
    // 2 can. In a batch of 5, a selection whose last row is 4 cannot move later.
    addEntry(
        menu, QStringLiteral("Move Earlier in Batch"), IconGlyph::MoveUp,
        [this] { onMoveSelectedPagesUp(); }, hasSelection && selected.first() > 0);
    addEntry(
        menu, QStringLiteral("Move Later in Batch"), IconGlyph::MoveDown,
        [this] { onMoveSelectedPagesDown(); }, hasSelection && selected.last() < n - 1);
    addEntry(menu, QStringLiteral("Select All Pages"), -1, [this] { thumbnailList->selectAll(); });
    menu.addSeparator();
    addEntry(menu, QStringLiteral("Save Processed Page As (TIFF / PNG / PDF)..."),
             IconGlyph::Export, [this] { onSaveProcessedAs(true); });
    addEntry(menu, QStringLiteral("Export Selected Page(s)..."), IconGlyph::Export,
             [this] { exportSelectedPages(); });
    addEntry(menu, QStringLiteral("Reset to Original Scan") + suffix, IconGlyph::Reset,
             [this] { onResetPageToOriginal(); });
    menu.addSeparator();
    addEntry(menu, QStringLiteral("Delete Page(s)") + suffix, IconGlyph::Delete,
             [this] { onDeleteSelectedPages(); });

    // itemAt() takes viewport coordinates, so the same point is mapped to the screen from the
    // viewport, not from the list widget with its frame. The menu is a local, so popUpMenu has to
    // keep control until it closes.
    prompts().popUpMenu(menu, thumbnailList->viewport()->mapToGlobal(localPos));
}

void MainWindow::showCanvasContextMenu(QPoint globalPos)
{
    if (pages.isEmpty()) return;
    QMenu menu(this);
    addShared(menu, {panAction, cropAction, eraseAction, redactAction});
    menu.addSeparator();
    addShared(menu, {cleanedViewAction, splitViewAction, sideBySideViewAction});
    // Made for this menu rather than shared, so its check mark has to be copied from the peek
    // button each time.
    QAction* peek = menu.addAction(makeIcon(IconGlyph::Peek, kMenuIconSize),
                                   QStringLiteral("Peek Original Grayscale (Space)"));
    peek->setCheckable(true);
    // The peek button follows the canvas's peek state (and is unchecked with the batch).
    peek->setChecked(peekButton && peekButton->isChecked());
    // Connected after setChecked, so that setting the initial mark does not itself switch the
    // viewer's peek state.
    connect(peek, &QAction::toggled, &menu, [this](bool on) {
        if (viewer) viewer->setPeekOriginal(on);
    });
    menu.addSeparator();
    // The viewer is tested when the entry is chosen, not when the menu is built.
    addEntry(menu, QStringLiteral("Fit to Window"), IconGlyph::FitToWindow, [this] {
        if (viewer) viewer->zoomToFit();
    });
    addEntry(menu, QStringLiteral("Actual Pixels (100%)"), IconGlyph::ActualPixels, [this] {
        if (viewer) viewer->zoomActualSize();
    });
    menu.addSeparator();
    addEntry(menu, QStringLiteral("Auto-Deskew Page"), IconGlyph::Deskew,
             [this] { onAutoDeskewCurrent(); });
    // The shared undo action brings its current enabled state along, so nothing is worked out
    // here.
    addShared(menu, {undoAction});
    menu.addSeparator();
    addEntry(menu, QStringLiteral("Save Processed Page As (TIFF / PNG / PDF)..."),
             IconGlyph::Export, [this] { onSaveProcessedAs(true); });

    // This position is already in screen coordinates, unlike the thumbnail menu's, and is passed
    // on unmapped.
    prompts().popUpMenu(menu, globalPos);
}

}  // namespace Tessivo
