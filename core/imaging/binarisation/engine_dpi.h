// The resolution every stage of the binarisation engine works at, so that the scanner, the
// strip processor, the automatic sigma, the edge threshold and the stroke radius agree.
#pragma once

#include <algorithm>

namespace TessivoCore {

// `dpi` (dots per inch) as the engine uses it: below 1 (unknown) counts as 200, any other
// value is clamped to 72..4800.
inline int engine_dpi(int dpi)
{
    return dpi < 1 ? 200 : std::clamp(dpi, 72, 4800);
}

}  // namespace TessivoCore
