#include "cli/run/pages/page_threshold.h"

#include <algorithm>

namespace Tessivo {

int chooseBinaryThreshold(const QString& threshold, const TessivoCore::Pipeline::ScanOutput& scan)
{
    if (threshold == QLatin1String("light")) return scan.tLight;
    if (threshold == QLatin1String("dark")) return scan.tDark;
    if (threshold == QLatin1String("medium")) return scan.tMedium;
    bool ok = false;
    const qlonglong value = threshold.toLongLong(&ok, 10);
    return ok ? static_cast<int>(std::clamp<qlonglong>(value, 15, 245)) : scan.tMedium;
}

}  // namespace Tessivo
