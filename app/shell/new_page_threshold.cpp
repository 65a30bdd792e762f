#include "app/shell/new_page_threshold.h"

#include <algorithm>

namespace Tessivo {

int newPageThreshold(const TessivoCore::Pipeline::ScanOutput& out, int mode, int fixedThreshold)
{
    switch (mode) {
        case 0:
            return out.tLight;
        case 2:
            return out.tDark;
        case 3:
            return std::clamp(fixedThreshold, 15, 245);
        default:
            return out.tMedium;
    }
}

}  // namespace Tessivo
