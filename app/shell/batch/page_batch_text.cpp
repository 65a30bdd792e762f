// PageBatch's side of a page's text: storing a recognition result and invalidating it.

#include "app/shell/batch/page_batch.h"

namespace Tessivo {

// Rows shift when pages move or go, so work that finishes later finds its page by swapId. Gives -1
// when the page is gone.
int PageBatch::rowOf(qint64 swapId) const
{
    for (int row = 0; row < size(); ++row)
        if (pageList[row].swapId == swapId) return row;
    return -1;
}

// Returns false when the page has left the batch during recognition. Words and text are stored
// even when valid is false.
bool PageBatch::storeOcr(qint64 swapId, const QList<OcrWordBox>& words, const QString& text,
                         bool valid)
{
    const int row = rowOf(swapId);
    if (row < 0) return false;
    BatchPage& page = pageList[row];
    page.ocrWords = words;
    page.ocrText = text;
    page.ocrValid = valid;
    return true;
}

void PageBatch::invalidateOcr(int row)
{
    if (row >= 0 && row < size()) pageList[row].ocrValid = false;
}

void PageBatch::invalidateOcr()
{
    for (BatchPage& page : pageList) page.ocrValid = false;
}

}  // namespace Tessivo
