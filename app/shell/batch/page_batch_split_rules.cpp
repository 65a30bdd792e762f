// The marks the auto-split's rules set on the batch (PageBatch::markDocumentStart).

#include "app/shell/batch/page_batch.h"

namespace Tessivo {

void PageBatch::markDocumentStart(int row, const QString& stem)
{
    if (row < 0 || row >= size()) return;
    BatchPage& page = pageList[row];
    if (row > 0) page.splitBefore = true;
    if (!stem.isEmpty()) page.customDocName = stem;
}

}  // namespace Tessivo
