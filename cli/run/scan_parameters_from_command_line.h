// The binarisation parameters of a tessivo-cli run from its --style and --stroke values.
#pragma once

#include "core/imaging/binarisation/scan_parameters.h"

#include <QString>

namespace Tessivo {

// Through scan_parameters_for (scan_parameter_builder.h). Style,
// trimmed and lower-cased: "clean" turns the contour rebuild off and edgeMode 1; "faded"
// and "receipt" keep the rebuild with edgeMode 0; anything else (crisp) keeps the rebuild
// with edgeMode 1. Stroke: "normal" clears both stroke flags, "bold" sets boldStroke only,
// anything else (thin) keeps thinStroke. Pure; never fails.
TessivoCore::ScanParameters scanParametersFromCommandLine(const QString& style,
                                                          const QString& stroke);

}  // namespace Tessivo
