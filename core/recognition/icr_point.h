// A point in pixels (x right, y down) as the neural recogniser's geometry uses it.
#pragma once

namespace TessivoCore {

struct IcrPoint {
    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace TessivoCore
