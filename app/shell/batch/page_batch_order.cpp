// PageBatch's order and documents: moving pages, the split marks and document names.

#include "app/shell/batch/page_batch.h"

#include "app/shell/batch/split_document_names.h"

#include <algorithm>
#include <utility>

namespace Tessivo {

// Moves the given rows as one block, in page order whatever the order of rows, and returns the
// block's new first row, or -1 when there is nothing to move. targetRow is a gap counted before
// the move: with A B C D E, rows 1 and 3 and target 4, the result is A C B D E and the return
// value is 2.
int PageBatch::movePages(const QList<int>& rows, int targetRow)
{
    const int n = size();
    if (rows.isEmpty() || n < 2) return -1;
    const int target = std::clamp(targetRow, 0, n);
    QList<BatchPage> block;
    QList<BatchPage> rest;
    int position = 0;
    for (int i = 0; i < n; ++i) {
        if (rows.contains(i)) {
            block.append(std::move(pageList[i]));
        } else {
            // Counts only the pages that stay, which turns the target into an index in rest.
            if (i < target) ++position;
            rest.append(std::move(pageList[i]));
        }
    }
    pageList = std::move(rest);
    for (qsizetype k = 0; k < block.size(); ++k) pageList.insert(position + k, std::move(block[k]));
    // The first page starts a document anyway, so a mark carried there by the move is cleared.
    pageList.first().splitBefore = false;
    markChanged();
    return position;
}

bool PageBatch::toggleSplitBefore(int row)
{
    // Row 0 is refused for the same reason: no split can come before the first page.
    if (row <= 0 || row >= size()) return false;
    pageList[row].splitBefore = !pageList[row].splitBefore;
    markChanged();
    return true;
}

void PageBatch::setDocumentName(int row, const QString& stem)
{
    if (row < 0 || row >= size()) return;
    pageList[row].customDocName = stem;
    markChanged();
}

int PageBatch::documentCount() const
{
    if (pageList.isEmpty()) return 0;
    // Starts at the second page, as the leading 1 covers the first document: marks on rows 2 and 5
    // give 3.
    return 1 + static_cast<int>(std::count_if(pageList.cbegin() + 1, pageList.cend(),
                                              [](const BatchPage& p) { return p.splitBefore; }));
}

QList<SplitDocument> PageBatch::splitDocuments(const QString& stemPrefix) const
{
    return splitDocumentsOf(pageList, stemPrefix.isEmpty() ? prefix : stemPrefix, false);
}

// The snapshot keeps one mark and one name per row, not per swapId, so it fits only while the
// pages keep their order.
SplitMarkSnapshot PageBatch::clearSplitMarks(const QString& stemPrefix)
{
    SplitMarkSnapshot saved;
    saved.prefix = std::exchange(prefix, stemPrefix);
    for (BatchPage& page : pageList) {
        saved.splitBefore.append(std::exchange(page.splitBefore, false));
        saved.stems.append(std::exchange(page.customDocName, QString()));
    }
    return saved;
}

void PageBatch::restoreSplitMarks(const SplitMarkSnapshot& saved)
{
    prefix = saved.prefix;
    // The shortest list sets the limit, so rows the snapshot does not cover keep their present
    // marks and names.
    const qsizetype rows =
        std::min({pageList.size(), saved.splitBefore.size(), saved.stems.size()});
    for (qsizetype row = 0; row < rows; ++row) {
        pageList[row].splitBefore = saved.splitBefore[row];
        pageList[row].customDocName = saved.stems[row];
    }
}

}  // namespace Tessivo
