// DesktopFeatures: the main window's feature objects, one each, made by the window's
// assembly (main_window_assembly.cpp) once the window's own state exists and released
// before it. Reached as `window.features()`.
#pragma once

#include "app/tools/stamp/stamping_feature.h"

#include <memory>

namespace Tessivo {

struct DesktopFeatures {
    std::unique_ptr<StampingFeature> stamping;
};

}  // namespace Tessivo
