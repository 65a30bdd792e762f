// The one builder of the binarisation engine's parameters (scan_parameters.h) from a
// document style and a stroke weight. The command line maps --style and --stroke to them,
// the watch folder its style (strokes always thin), the desktop program its style and
// stroke boxes by index.
#pragma once

#include "core/imaging/binarisation/scan_parameters.h"

namespace TessivoCore::Pipeline {

enum class DocumentStyle {
    CrispText = 0,  // contour rebuild, edge-mask planes (edgeMode 1)
    CleanPage = 1,  // no contour rebuild, edgeMode 1
    Faded = 2,      // faded pages and receipts: contour rebuild, four-gradient planes (0)
};

enum class StrokeWeight {
    Thin = 0,    // thinStroke
    Normal = 1,  // neither flag
    Bold = 2,    // boldStroke
};

// Index 0..2 as the enum's value; any other index gives CrispText.
DocumentStyle document_style_from_index(int index);
// Index 0..2 as the enum's value; any other index gives Thin.
StrokeWeight stroke_weight_from_index(int index);

// sigma 0 (automatic), the default Gabor table (default_gabor_kernel), and the style's and
// stroke's flags. Pure; never fails.
ScanParameters scan_parameters_for(DocumentStyle style, StrokeWeight stroke);

}  // namespace TessivoCore::Pipeline
