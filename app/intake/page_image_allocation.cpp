/*
 * Raises Qt's image allocation limit to 1024 MB once, leaving alone a larger one or 0, which means
 * no limit.
 */
#include "app/intake/page_image_allocation.h"

#include <QImageReader>

#include <mutex>

namespace Tessivo {

void allowScannedPageAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int kLimitMb = 1024;
        const int limit = QImageReader::allocationLimit();
        if (limit > 0 && limit < kLimitMb) QImageReader::setAllocationLimit(kLimitMb);
    });
}

}  // namespace Tessivo
