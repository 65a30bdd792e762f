// DesktopFeatures: the main window's feature objects, one each, made by the window's
// assembly (main_window_assembly.cpp) once the window's own state exists and released
// before it. Reached as `window.features()`.
#pragma once

#include "app/tools/export/export_feature.h"
#include "app/tools/model_pack/model_pack_feature.h"
#include "app/tools/ocr_preferences/ocr_preferences_feature.h"
#include "app/tools/print/print_feature.h"
#include "app/tools/stamp/stamping_feature.h"
#include "app/workspace/cleanup/cleanup_panel_feature.h"
#include "app/workspace/document_summary_feature.h"
#include "app/workspace/intake/import_feature.h"
#include "app/workspace/intake/page_intake.h"
#include "app/workspace/intake/scan_feature.h"
#include "app/workspace/search/search_redaction_feature.h"
#include "app/workspace/split/auto_split_feature.h"

#include <memory>

namespace Tessivo {

struct DesktopFeatures {
    std::unique_ptr<StampingFeature> stamping;
    std::unique_ptr<OcrPreferencesFeature> ocrPreferences;
    std::unique_ptr<ModelPackFeature> modelPack;
    std::unique_ptr<DocumentSummaryFeature> summary;
    std::unique_ptr<SearchRedactionFeature> searchRedaction;
    std::unique_ptr<AutoSplitFeature> autoSplit;
    std::unique_ptr<CleanupPanelFeature> cleanupPanel;
    std::unique_ptr<ExportFeature> exporting;
    std::unique_ptr<PrintFeature> printing;
    // Before the import and the scanning, which join their pages through it.
    std::unique_ptr<PageIntake> intake;
    std::unique_ptr<ImportFeature> importing;
    std::unique_ptr<ScanFeature> scanning;
};

}  // namespace Tessivo
