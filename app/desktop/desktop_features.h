// DesktopFeatures: the main window's feature objects, one each, made by the window's
// assembly (main_window_assembly.cpp) once the window's own state exists and released
// before it. Reached as `window.features()`.
#pragma once

#include "app/tools/model_pack/model_pack_feature.h"
#include "app/tools/ocr_preferences/ocr_preferences_feature.h"
#include "app/tools/stamp/stamping_feature.h"
#include "app/workspace/document_summary_feature.h"

#include <memory>

namespace Tessivo {

struct DesktopFeatures {
    std::unique_ptr<StampingFeature> stamping;
    std::unique_ptr<OcrPreferencesFeature> ocrPreferences;
    std::unique_ptr<ModelPackFeature> modelPack;
    std::unique_ptr<DocumentSummaryFeature> summary;
};

}  // namespace Tessivo
