// MainWindow's blank-page removal: drops every page the blank-page test flagged, keeping
// the document starts and names of the pages it removes.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/translation/widget_retranslation.h"

#include <QSignalBlocker>
#include <QStatusBar>

namespace Tessivo {

void MainWindow::onRemoveBlankPages()
{
    if (!runState->idle() || batch->isEmpty()) return;
    int removed = 0;
    {
        const QSignalBlocker blocker(thumbnailList);
        for (int row = batch->size() - 1; row >= 0; --row) {
            if (!batch->page(row).isBlankCandidate) continue;
            batch->removePage(row);
            ++removed;
        }
    }
    settleAfterPageRemoval(batch->currentIndex(), false);
    showStatusMessage(
        statusBar(),
        removed == 0
            ? QStringLiteral("No blank pages were detected in the current batch.")
            : QStringLiteral("Detected and removed %1 blank page(s) from the batch.").arg(removed),
        4500);
}

}  // namespace Tessivo
