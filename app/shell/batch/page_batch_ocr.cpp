/*
 * Marks the recognised text of every page stale without erasing it.
 */
#include "app/shell/batch/page_batch.h"

namespace Tessivo {

void PageBatch::invalidateOcr()
{
    for (BatchPage& page : pageList) page.ocrValid = false;
}

}  // namespace Tessivo
