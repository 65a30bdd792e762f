// MainWindow's two manual split commands: setting a document start and naming a document.

#include "app/shell/main_window.h"

#include "app/shell/batch/split_document.h"
#include "app/shell/prompts.h"
#include "app/shell/translation/widget_retranslation.h"

#include <QInputDialog>
#include <QStatusBar>

#include <algorithm>

namespace Tessivo {

// Tries a flip on each selected row and redraws only if at least one succeeded. With fewer than
// two pages no row can have a page before it, so the command stops at a message.
void MainWindow::onToggleSplitBeforeSelected()
{
    if (!runState->idle()) return;
    if (batch->size() < 2) {
        showStatusMessage(
            statusBar(),
            QStringLiteral("Add at least 2 pages to insert document split boundaries."), 3000);
        return;
    }
    bool flipped = false;
    // A row whose toggle returns false does not stop the loop, so a mixed selection counts as a
    // change as soon as one row flips.
    for (const int row : selectedPageRows()) {
        if (batch->toggleSplitBefore(row)) flipped = true;
    }
    if (!flipped) {
        showStatusMessage(
            statusBar(),
            QStringLiteral("Select Page 2 or later to toggle a document split boundary before it."),
            3500);
        return;
    }
    refreshAllThumbnailIcons();
    refreshThumbnailCaptions();
    updateBatchControls();
    showStatusMessage(
        statusBar(),
        QStringLiteral("Updated split boundary — Batch currently divided into %1 document(s).")
            .arg(batch->documentCount()),
        4000);
}

// Finds the document that holds the anchor page, asks for a stem, and stores it under the row of
// that document's first page.
void MainWindow::onRenameSplitDocument()
{
    if (!runState->idle() || batch->isEmpty()) return;
    const QList<int> selected = selectedPageRows();
    // The first selected row wins over the current one. The clamp turns a current index of -1 into
    // row 0, and the empty-batch check above keeps its upper bound from falling below 0.
    const int anchor = std::clamp(selected.isEmpty() ? batch->currentIndex() : selected.first(), 0,
                                  batch->size() - 1);
    // Walks back to the page that opens the document, or to row 0. With splits before rows 3 and 6
    // and anchor 4, it stops at row 3.
    int first = anchor;
    while (first > 0 && !batch->page(first).splitBefore) --first;
    // Counts the splits up to that page: in the same example only row 3 counts, giving document 2.
    // Row 0 is left out because it opens document 1 whatever its flag says.
    int number = 1;
    for (int row = 1; row <= first; ++row)
        if (batch->page(row).splitBefore) ++number;

    const QString proposal = batch->page(first).customDocName.isEmpty()
                                 ? numberedStem(batch->splitPrefix(), number)
                                 : batch->page(first).customDocName;
    QInputDialog input(this);
    input.setInputMode(QInputDialog::TextInput);
    input.setWindowTitle(QStringLiteral("Rename Split Document #%1").arg(number));
    input.setLabelText(QStringLiteral("Filename stem for Document #%1 (starting at Page %2):")
                           .arg(number)
                           .arg(first + 1));
    input.setTextValue(proposal);
    if (prompts().runDialog(input) != QDialog::Accepted) return;
    // The dialog ran an event loop: the batch may have changed under it.
    if (!runState->idle() || first >= batch->size()) return;

    const QString stem = sanitizeStem(input.textValue(), QString());
    batch->setDocumentName(first, stem);
    refreshThumbnailCaptions();
    showStatusMessage(statusBar(),
                      QStringLiteral("Document #%1 stem set to \"%2\".")
                          .arg(number)
                          .arg(stem.isEmpty() ? proposal : stem),
                      3500);
}

}  // namespace Tessivo
