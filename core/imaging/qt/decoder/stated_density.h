// Whether an image file states its pixel density itself.
//
// Qt gives an image whose file states no density the default of the process (96 dpi with
// a screen, 100 without), so a density read through Qt cannot tell "unstated" from
// "stated as the default". The document decoder asks this only in that ambiguous case.
#pragma once

#include <QString>

namespace Tessivo {

// True when the file is a PNG with a pHYs chunk before its image data, or a BMP whose
// header gives a non-zero horizontal density. False for everything else, and for files
// that cannot be read; reads at most the first 65536 bytes.
bool fileStatesDensity(const QString& path);

}  // namespace Tessivo
