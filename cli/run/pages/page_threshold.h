// The threshold that cuts a tessivo-cli page's tone map into its 1-bit page.
#pragma once

#include "core/imaging/binarisation/scan_output.h"

#include <QString>

namespace Tessivo {

// From the normalised --threshold value: "light", "medium" and "dark" take the scan's
// suggested thresholds; any other text is read as a decimal integer clamped to 15..245,
// and text that does not read as one takes the medium threshold. Pure.
int chooseBinaryThreshold(const QString& threshold, const TessivoCore::Pipeline::ScanOutput& scan);

}  // namespace Tessivo
