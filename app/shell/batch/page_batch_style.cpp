// PageBatch's style levels of a page, set ahead of enhancing it again.

#include "app/shell/batch/page_batch.h"

namespace Tessivo {

void PageBatch::takeStyle(int row, int styleIndex, int strokeIndex, int despeckleIndex)
{
    if (row < 0 || row >= size()) return;
    BatchPage& page = pageList[row];
    page.styleIndex = styleIndex;
    page.strokeIndex = strokeIndex;
    page.despeckleIndex = despeckleIndex;
    markPageChanged(row);
}

}  // namespace Tessivo
