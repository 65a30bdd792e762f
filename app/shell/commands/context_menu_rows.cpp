// The rows of the thumbnail strip's and the page canvas's context menus
// (MainWindowCommands::table). "Ctrl+Alt+S" in a text names the menu bar's key for it.

#include "app/shell/commands/command_rows.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"

namespace Tessivo {

using namespace CommandRows;

namespace {

// Each row names its place, because a row without one falls back to Place::MenuBar and fillMenu
// would skip it for this menu.
constexpr Place kThumbs = Place::ThumbnailMenu;
// Tool, view and undo rows here have only an action: fillMenu adds the menu bar's own QAction, so
// text, check state and enabled state are the same in both places. It applies no need to these
// rows, and leaves the item out while the window's pointer is null.
constexpr Place kCanvas = Place::CanvasMenu;

}  // namespace

// fillMenu reads these rows each time it fills a menu, and the order within a place is the order
// on screen. A row with a place and nothing else becomes a separator. A row without a need is
// enabled even when nothing is selected, so its command has to cope with an empty selection.
std::span<const Command> MainWindowCommands::contextMenuRows()
{
    // Example for the needs, with five pages and rows {0, 2} selected: the split toggle is enabled
    // since 2 > 0, "Move Earlier" is disabled since the first selected row is 0, and "Move Later"
    // is enabled since 2 < 4. A SelectionCount row would then read "Rotate Left 90° (2 Selected)".
    // The canvas's deskew row runs the same command as the strip's but lacks that flag, so its
    // text stays the same for any selection.
    static const Command rows[] = {
        {.place = kThumbs,
         .text = "Rotate Left 90°",
         .glyph = G::RotateLeft,
         .command = CommandId::RotateLeft,
         .flags = SelectionCount},
        {.place = kThumbs,
         .text = "Rotate Right 90°",
         .glyph = G::RotateRight,
         .command = CommandId::RotateRight,
         .flags = SelectionCount},
        {.place = kThumbs,
         .text = "Auto-Deskew",
         .glyph = G::Deskew,
         .command = CommandId::AutoDeskewSelected,
         .flags = SelectionCount},
        {.place = kThumbs,
         .text = "Clean Dark Borders",
         .glyph = G::CleanBorders,
         .command = CommandId::CleanBordersSelected,
         .flags = SelectionCount},
        {.place = kThumbs},
        {.place = kThumbs,
         .text = "Toggle Document Split Before Page (Ctrl+Alt+S)",
         .glyph = G::SplitDocument,
         .need = Need::SelectionAfterFirst,
         .command = CommandId::ToggleSplitBefore},
        {.place = kThumbs,
         .text = "Rename Split Document...",
         .command = CommandId::RenameSplitDocument},
        {.place = kThumbs,
         .text = "Auto-Split Batch Rules...",
         .need = Need::SeveralPages,
         .command = CommandId::SplitBatchDialog},
        {.place = kThumbs},
        {.place = kThumbs,
         .text = "Move Earlier in Batch",
         .glyph = G::MoveUp,
         .need = Need::SelectionCanMoveUp,
         .command = CommandId::MoveSelectedPagesUp},
        {.place = kThumbs,
         .text = "Move Later in Batch",
         .glyph = G::MoveDown,
         .need = Need::SelectionCanMoveDown,
         .command = CommandId::MoveSelectedPagesDown},
        {.place = kThumbs,
         .text = "Select All Pages",
         .run = [](MainWindow& window) { window.thumbnailList->selectAll(); }},
        {.place = kThumbs},
        {.place = kThumbs,
         .text = "Save Processed Page As (TIFF / PNG / PDF)...",
         .glyph = G::Export,
         .command = CommandId::SaveCurrentPageAs},
        {.place = kThumbs,
         .text = "Export Selected Page(s)...",
         .glyph = G::Export,
         .command = CommandId::ExportSelectedPages},
        {.place = kThumbs,
         .text = "Reset to Original Scan",
         .glyph = G::Reset,
         .command = CommandId::ResetPageToOriginal,
         .flags = SelectionCount},
        {.place = kThumbs},
        {.place = kThumbs,
         .text = "Delete Page(s)",
         .glyph = G::Delete,
         .command = CommandId::DeleteSelectedPages,
         .flags = SelectionCount},

        {.place = kCanvas, .action = &A::pan},
        {.place = kCanvas, .action = &A::crop},
        {.place = kCanvas, .action = &A::erase},
        {.place = kCanvas, .action = &A::redact},
        {.place = kCanvas},
        {.place = kCanvas, .action = &A::cleanedView},
        {.place = kCanvas, .action = &A::splitView},
        {.place = kCanvas, .action = &A::sideBySideView},
        {.place = kCanvas, .fill = addPeekToggle},
        {.place = kCanvas},
        {.place = kCanvas, .text = "Fit to Window", .glyph = G::FitToWindow, .run = zoomToFit},
        {.place = kCanvas,
         .text = "Actual Pixels (100%)",
         .glyph = G::ActualPixels,
         .run = zoomActualSize},
        {.place = kCanvas},
        {.place = kCanvas,
         .text = "Auto-Deskew Page",
         .glyph = G::Deskew,
         .command = CommandId::AutoDeskewSelected},
        {.place = kCanvas, .action = &A::undo},
        {.place = kCanvas},
        {.place = kCanvas,
         .text = "Save Processed Page As (TIFF / PNG / PDF)...",
         .glyph = G::Export,
         .command = CommandId::SaveCurrentPageAs},
    };
    // The span points into the static array, so it stays valid after the return.
    return rows;
}

}  // namespace Tessivo
