// The page order commands: moving the selected pages as one block, deleting them and
// clearing the batch.

#include "app/workspace/page_order/page_order_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/prompts.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/shell/window_services.h"

#include <QMessageBox>

namespace Tessivo {

// Each handler captures `this`, so the feature has to stay alive for as long as the bindings can
// still run one of these commands.
PageOrderFeature::PageOrderFeature(WindowServices& window) : window(window)
{
    CommandBindings& bindings = window.commandBindings();
    bindings.bind(CommandId::MoveSelectedPagesUp, [this] { moveSelectedPagesUp(); });
    bindings.bind(CommandId::MoveSelectedPagesDown, [this] { moveSelectedPagesDown(); });
    bindings.bind(CommandId::DeleteSelectedPages, [this] { deleteSelectedPages(); });
    bindings.bind(CommandId::ClearPages, [this] { clearPages(); });
}

void PageOrderFeature::reorderSelectedPages(int targetRow)
{
    // The up and down commands have no idle check of their own; they rely on this one.
    if (!window.commandState().idle()) return;
    PageBatch& batch = window.pageBatch();
    const QList<int> selected = window.selectedPageRows();
    // The result is the row where the block now starts. A negative one means nothing moved, so the
    // function leaves before touching the views or the search results.
    const int position = batch.movePages(selected, targetRow);
    if (position < 0) return;
    const int moved = static_cast<int>(selected.size());
    // The studio addresses pages by row, so results gathered before the move would now point at
    // other pages.
    window.invalidateSearchResults();

    batch.setCurrentIndex(position);
    window.refreshAllThumbnailIcons();
    window.refreshThumbnailCaptions();
    window.showMovedPages(position, moved);
    window.showStatus(
        QStringLiteral("Reordered %1 page(s) to position %2.").arg(moved).arg(position + 1), 3000);
}

void PageOrderFeature::moveSelectedPagesUp()
{
    // Reading first() and last() as the block's top and bottom needs the rows in ascending order.
    // Rows 2 and 3 give target 1, so the block lands in front of page 1.
    const QList<int> selected = window.selectedPageRows();
    if (!selected.isEmpty() && selected.first() > 0) reorderSelectedPages(selected.first() - 1);
}

void PageOrderFeature::moveSelectedPagesDown()
{
    const QList<int> selected = window.selectedPageRows();
    // The target counts rows as they stand before the move, hence + 2: a block ending at row 3 has
    // to pass page 4 and so goes before page 5. With five pages that target equals the page count,
    // which means the end.
    if (!selected.isEmpty() && selected.last() < window.pageBatch().size() - 1)
        reorderSelectedPages(selected.last() + 2);
}

void PageOrderFeature::deleteSelectedPages()
{
    if (!window.commandState().idle()) return;
    const QList<int> rows = window.selectedPageRows();
    if (rows.isEmpty()) return;
    // The viewer may be absent, so the pointer is tested before its highlights are cleared.
    if (DocumentViewer* viewer = window.pageViewer()) viewer->clearHighlights();
    // Once rows 2 and 3 are gone, the former page 4 sits at row 2, which is why the first removed
    // row is passed as well.
    window.removePages(rows, rows.first(), true);
}

void PageOrderFeature::clearPages()
{
    CommandState& state = window.commandState();
    PageBatch& batch = window.pageBatch();
    if (!state.idle() || batch.isEmpty()) return;
    MessagePrompt question;
    question.parent = window.dialogParent();
    question.icon = QMessageBox::Question;
    question.title = QStringLiteral("Clear All Pages");
    question.text =
        QStringLiteral("Discard all %1 page(s) in the current batch?").arg(batch.size());
    // The answer is compared below by its position in this list, where 0 is Yes. Swapping the two
    // entries would make No clear the batch.
    question.buttons = {{{}, QMessageBox::YesRole, QMessageBox::Yes},
                        {{}, QMessageBox::NoRole, QMessageBox::No}};
    // The question runs an event loop: a long operation may have started meanwhile.
    if (prompts().ask(question).button != 0 || !state.idle()) return;

    batch.clear();
    window.showClearedBatch();
    window.showStatus(QStringLiteral("All pages cleared from batch queue."), 3000);
}

}  // namespace Tessivo
