// DesktopFeatures: the main window's feature objects, one each, made by DesktopWindow once
// the frame's own state exists and released before it. Reached as `window.features()`.
#pragma once

#include "app/tools/archive_inspector/archive_inspector_feature.h"
#include "app/tools/export/export_feature.h"
#include "app/tools/job_profiles/job_profiles_feature.h"
#include "app/tools/model_pack/model_pack_feature.h"
#include "app/tools/ocr_preferences/ocr_preferences_feature.h"
#include "app/tools/print/print_feature.h"
#include "app/tools/stamp/stamping_feature.h"
#include "app/tools/update_check/update_check_feature.h"
#include "app/tools/watch_folder/watch_folder_feature.h"
#include "app/workspace/cleanup/cleanup_commands_feature.h"
#include "app/workspace/cleanup/cleanup_panel_feature.h"
#include "app/workspace/document_summary_feature.h"
#include "app/workspace/intake/import_feature.h"
#include "app/workspace/intake/page_intake.h"
#include "app/workspace/intake/scan_feature.h"
#include "app/workspace/ocr_text/page_ocr_text_feature.h"
#include "app/workspace/page_edits/blank_pages_feature.h"
#include "app/workspace/page_edits/page_edits_feature.h"
#include "app/workspace/page_edits/page_geometry_feature.h"
#include "app/workspace/page_edits/page_style_feature.h"
#include "app/workspace/page_edits/threshold_feature.h"
#include "app/workspace/page_order/page_order_feature.h"
#include "app/workspace/search/search_redaction_feature.h"
#include "app/workspace/split/auto_split_feature.h"
#include "app/workspace/split/split_marks_feature.h"

#include <memory>

namespace Tessivo {

// Holds the feature objects and has no logic of its own. Each pointer starts null and is filled in
// the order declared here, so code reached while the struct is being filled must test the pointer
// it wants. C++ destroys members in reverse order, which makes the declaration order a rule: a
// feature built from another one has to stand below it, so that it is released first.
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
    // Its list is reloaded only after the interface has been built, and the profile combo box is
    // connected to it later still.
    std::unique_ptr<JobProfilesFeature> jobProfiles;
    // Built with a BatchWorker that is a child of the window, so this pointer does not own the
    // worker.
    std::unique_ptr<WatchFolderFeature> watchFolder;
    std::unique_ptr<ArchiveInspectorFeature> archiveInspector;
    std::unique_ptr<UpdateCheckFeature> updateCheck;
    std::unique_ptr<PageEditsFeature> pageEdits;
    std::unique_ptr<PageGeometryFeature> geometry;
    std::unique_ptr<CleanupCommandsFeature> cleanupCommands;
    // The inspector's signal handlers keep plain pointers to this object and to `threshold`, so
    // neither may be replaced once the signals are connected.
    std::unique_ptr<PageStyleFeature> pageStyle;
    std::unique_ptr<ThresholdFeature> threshold;
    std::unique_ptr<BlankPagesFeature> blankPages;
    std::unique_ptr<PageOrderFeature> pageOrder;
    std::unique_ptr<SplitMarksFeature> splitMarks;
    std::unique_ptr<PageOcrTextFeature> pageOcrText;
    // Before the import and the scanning, which join their pages through it.
    std::unique_ptr<PageIntake> intake;
    std::unique_ptr<ImportFeature> importing;
    // Made last from the window, the scanner controller and `intake`, and therefore the first to
    // be released.
    std::unique_ptr<ScanFeature> scanning;
};

}  // namespace Tessivo
