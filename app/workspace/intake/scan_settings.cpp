/*
 * Reads the stored scanner choices and brings resolution and feed into their valid ranges, so the
 * scan feature starts with usable values.
 */
#include "app/workspace/intake/scan_settings.h"

#include "app/shell/settings_stores.h"

#include <algorithm>

namespace Tessivo {

ScanSettings storedScanSettings()
{
    const ProgramSettings settings;
    ScanSettings stored;
    bool numeric = false;
    const int dpi = settings.value(QStringLiteral("scanner/dpi"), 300).toInt(&numeric);
    // Text that is no number converts to 0, which clamping alone would turn into 100 instead of
    // 300.
    stored.dpi = numeric ? std::clamp(dpi, 100, 1200) : 300;
    const int sourceMode = settings.value(QStringLiteral("scanner/sourceMode"), 2).toInt();
    stored.sourceMode = sourceMode == 0 || sourceMode == 1 ? sourceMode : 2;
    stored.color = settings.value(QStringLiteral("scanner/colorMode"), false).toBool();
    stored.skipDialog = settings.value(QStringLiteral("scanner/skipDialog"), false).toBool();
    return stored;
}

}  // namespace Tessivo
