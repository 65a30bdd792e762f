// MainWindow's view of the page batch: which pages commands work on, and the undo action.

#include "app/shell/main_window.h"

#include "app/shell/batch/split_document_names.h"
#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"

#include <QAction>

#include <algorithm>

namespace Tessivo {

namespace {

// Rows outside the batch come from a list not yet rebuilt after a change of the batch.
QList<int> validSortedRows(QList<int> rows, int pageCount)
{
    rows.removeIf([pageCount](int row) { return row < 0 || row >= pageCount; });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

}  // namespace

// Rows of the thumbnails the user selected, in selection order; empty without a list.
QList<int> MainWindow::selectedThumbnailRows() const
{
    QList<int> rows;
    if (!thumbnailList) return rows;
    for (const QListWidgetItem* item : thumbnailList->selectedItems())
        rows.append(thumbnailList->row(item));
    return rows;
}

// Rows of the selected thumbnails that are page indexes, ascending and without
// duplicates; without a selection the current page alone; empty for an empty batch.
QList<int> MainWindow::selectedPageRows() const
{
    const int count = batch->size();
    QList<int> rows = validSortedRows(selectedThumbnailRows(), count);
    if (rows.isEmpty() && batch->currentIndex() >= 0 && batch->currentIndex() < count)
        rows.append(batch->currentIndex());
    return rows;
}

// The pages a command of the inspector works on: every page when the "All Pages" scope
// is checked, else selectedPageRows. Empty for an empty batch.
QList<int> MainWindow::targetPageRows() const
{
    if (batch->isEmpty()) return {};
    if (inspector && inspector->wholeBatchScope()) {
        QList<int> rows;
        for (int i = 0; i < batch->size(); ++i) rows.append(i);
        return rows;
    }
    return selectedPageRows();
}

// Default stem of export files: the first selected page's source stem + "_Cleaned" (the
// whole batch's first page with `wholeBatch`), or "Tessivo_Batch" when it has none or the
// batch is empty. A stem that ends in "_Cleaned" already (an exported file opened again) is
// not marked twice.
QString MainWindow::defaultExportBaseName(bool wholeBatch) const
{
    if (!batch->isEmpty()) {
        const QList<int> rows = wholeBatch ? QList<int>() : selectedPageRows();
        const QString stem = cleanedStem(batch->page(rows.isEmpty() ? 0 : rows.first()).sourceStem);
        if (!stem.isEmpty()) return stem;
    }
    return QStringLiteral("Tessivo_Batch");
}

// "Undo Page Edit" is enabled exactly when the current page has undo steps.
void MainWindow::updateUndoAction()
{
    if (windowActions.undo) windowActions.undo->setEnabled(batch->currentHasUndo());
}

}  // namespace Tessivo
