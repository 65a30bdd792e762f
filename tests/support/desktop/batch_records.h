// Test setup of a page batch: the page records and their thumbnails themselves, to put pages,
// fields and thumbnails in place as an intake, a recovery or an earlier command would have
// left them, without the batch's operations or signals (the fixtures add their own list items
// and then check what the code under test does). Only for arranging a test and looking at a
// record as it is.
#pragma once

#include "app/shell/batch/page_batch.h"

namespace TessivoTest {

inline QList<Tessivo::BatchPage>& pageRecords(Tessivo::PageBatch& batch)
{
    return batch.mutablePages();
}

inline Tessivo::PageThumbnails& pageThumbnails(Tessivo::PageBatch& batch)
{
    return batch.mutableThumbnails();
}

}  // namespace TessivoTest
