/*
 * Collects the rows of the pages flagged as blank candidates, hands them to the window in one
 * removal and reports how many there were.
 */
#include "app/workspace/page_edits/blank_pages_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/window_services.h"

namespace Tessivo {

BlankPagesFeature::BlankPagesFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::RemoveBlankPages, [this] { removeBlankPages(); });
}

void BlankPagesFeature::removeBlankPages()
{
    const PageBatch& batch = window.pageBatch();
    if (!window.commandState().idle() || batch.isEmpty()) return;
    QList<int> blank;
    // Rows are gathered before anything is removed: with 2 and 3 flagged, dropping 2 inside the
    // loop would move 3 to 2 and skip it.
    for (int row = 0; row < batch.size(); ++row)
        if (batch.page(row).isBlankCandidate) blank.append(row);
    window.removePages(blank);
    window.showStatus(blank.isEmpty()
                          ? QStringLiteral("No blank pages were detected in the current batch.")
                          : QStringLiteral("Detected and removed %1 blank page(s) from the batch.")
                                .arg(blank.size()),
                      4500);
}

}  // namespace Tessivo
