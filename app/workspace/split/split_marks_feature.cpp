// The two manual split commands: setting a document start and naming a document.

#include "app/workspace/split/split_marks_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/split_document.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/prompts.h"
#include "app/shell/window_services.h"

#include <QInputDialog>

#include <algorithm>

namespace Tessivo {

// Binds two commands that edit the batch's document boundaries by hand. Both run only while the
// command state is idle and work directly on the window's page batch, which holds the split marks
// and the custom names. Toggling flips marks on the selected rows, while renaming walks the marks
// to find the document around a row and stores the stem on that document's first page. Each then
// refreshes the thumbnail captions, so the view follows the batch.
SplitMarksFeature::SplitMarksFeature(WindowServices& window) : window(window)
{
    CommandBindings& bindings = window.commandBindings();
    bindings.bind(CommandId::ToggleSplitBefore, [this] { toggleSplitBeforeSelected(); });
    bindings.bind(CommandId::RenameSplitDocument, [this] { renameSplitDocument(); });
}

void SplitMarksFeature::toggleSplitBeforeSelected()
{
    if (!window.commandState().idle()) return;
    PageBatch& batch = window.pageBatch();
    if (batch.size() < 2) {
        window.showStatus(
            QStringLiteral("Add at least 2 pages to insert document split boundaries."), 3000);
        return;
    }
    // One successful flip is enough to count as a change; rows the batch refuses are passed over,
    // and the hint below appears only when none was flipped.
    bool flipped = false;
    for (const int row : window.selectedPageRows()) {
        if (batch.toggleSplitBefore(row)) flipped = true;
    }
    if (!flipped) {
        window.showStatus(
            QStringLiteral("Select Page 2 or later to toggle a document split boundary before it."),
            3500);
        return;
    }
    window.refreshAllThumbnailIcons();
    window.refreshThumbnailCaptions();
    window.updateBatchControls();
    window.showStatus(
        QStringLiteral("Updated split boundary — Batch currently divided into %1 document(s).")
            .arg(batch.documentCount()),
        4000);
}

void SplitMarksFeature::renameSplitDocument()
{
    PageBatch& batch = window.pageBatch();
    if (!window.commandState().idle() || batch.isEmpty()) return;
    const QList<int> selected = window.selectedPageRows();
    // The empty-batch return above keeps the upper bound at 0 or more, which std::clamp needs; the
    // clamp then makes the anchor a valid row.
    const int anchor = std::clamp(selected.isEmpty() ? batch.currentIndex() : selected.first(), 0,
                                  batch.size() - 1);
    // Row 0 starts a document even without a mark, so the walk back stops there at the latest.
    // With marks on rows 3 and 6, anchor 7 gives first 6.
    int first = anchor;
    while (first > 0 && !batch.page(first).splitBefore) --first;
    // Counting starts at 1 for the document at row 0, and each mark up to first adds one: marks on
    // rows 3 and 6 with first 6 give number 3.
    int number = 1;
    for (int row = 1; row <= first; ++row)
        if (batch.page(row).splitBefore) ++number;

    const QString proposal = batch.page(first).customDocName.isEmpty()
                                 ? numberedStem(batch.splitPrefix(), number)
                                 : batch.page(first).customDocName;
    QInputDialog input(window.dialogParent());
    input.setInputMode(QInputDialog::TextInput);
    input.setWindowTitle(QStringLiteral("Rename Split Document #%1").arg(number));
    input.setLabelText(QStringLiteral("Filename stem for Document #%1 (starting at Page %2):")
                           .arg(number)
                           .arg(first + 1));
    input.setTextValue(proposal);
    if (prompts().runDialog(input) != QDialog::Accepted) return;
    // The dialog ran an event loop: the batch may have changed under it.
    if (!window.commandState().idle() || first >= batch.size()) return;

    const QString stem = sanitizeStem(input.textValue(), QString());
    batch.setDocumentName(first, stem);
    window.refreshThumbnailCaptions();
    window.showStatus(QStringLiteral("Document #%1 stem set to \"%2\".")
                          .arg(number)
                          .arg(stem.isEmpty() ? proposal : stem),
                      3500);
}

}  // namespace Tessivo
