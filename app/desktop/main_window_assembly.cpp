// The main window's assembly: the window's own state, then its feature objects, then the
// interface that shows both.

#include "app/shell/main_window.h"

#include "app/desktop/desktop_features.h"
#include "app/intake/twain_controller.h"
#include "app/intake/watch/batch_worker.h"
#include "app/shell/alternate_key_clashes.h"
#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/binarisation/scanner.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>

#include <exception>

namespace Tessivo {

MainWindow::MainWindow() : QMainWindow(nullptr)
{
    qRegisterMetaType<ViewerTool>();
    qRegisterMetaType<ViewMode>();
    qRegisterMetaType<AppThemeId>();

    viewer = new DocumentViewer(this);
    viewer->setObjectName(QStringLiteral("pageCanvas"));
    thumbnailList = new BatchThumbnailList(this);
    twainController = new TwainController(this);
    batchWorker = new BatchWorker(this);
    runState = std::make_unique<CommandState>(
        *longTask, [controller = twainController] { return controller->busy(); });
    // An engine that cannot start its threads (memory or threads exhausted) leaves a window
    // that opens, says so and refuses page work, rather than a program that never opens.
    try {
        scanner = std::make_unique<TessivoCore::Pipeline::Scanner>();
    } catch (const std::exception& error) {
        engineFailure = error.what();
    }
    batch = std::make_unique<PageBatch>();
    connectBatch();
    ocrSettings = loadOcrSettings();

    desktopFeatures = std::make_unique<DesktopFeatures>();
    desktopFeatures->stamping = std::make_unique<StampingFeature>(*this);
    desktopFeatures->ocrPreferences = std::make_unique<OcrPreferencesFeature>(*this);
    desktopFeatures->modelPack = std::make_unique<ModelPackFeature>(*this);
    desktopFeatures->summary = std::make_unique<DocumentSummaryFeature>(*this);
    desktopFeatures->searchRedaction = std::make_unique<SearchRedactionFeature>(*this);
    desktopFeatures->autoSplit = std::make_unique<AutoSplitFeature>(*this);
    desktopFeatures->cleanupPanel = std::make_unique<CleanupPanelFeature>(*this);
    desktopFeatures->exporting = std::make_unique<ExportFeature>(*this);
    desktopFeatures->printing = std::make_unique<PrintFeature>(*this);
    desktopFeatures->intake = std::make_unique<PageIntake>(*this);
    desktopFeatures->importing = std::make_unique<ImportFeature>(*this, *desktopFeatures->intake);
    desktopFeatures->scanning =
        std::make_unique<ScanFeature>(*this, *twainController, *desktopFeatures->intake);

    setupUi();
    buildMenus();
    buildInspectorDock();
    buildToolbar();
    dropClashingAlternateKeys(findChildren<QAction*>());
    applyTheme(currentThemeId());
    reloadJobProfiles();
    updateBatchControls();
    updateUndoAction();
    retranslateWidgetTree(this);

    // Listing the scanners can take seconds (SANE probes every backend it is configured
    // with): the window is shown meanwhile, and the scan dialog fills in its list when it
    // arrives.
    twainController->listSourcesInBackground(winId());
    connectViewer();
    connectBatchWorker();
    connectFeatures();
    resizeDocks({batchDock, inspector}, {200, 344}, Qt::Horizontal);

    if (!scanner) {
        showStatusMessage(statusBar(), engineStoppedText());
    } else if (controls.engineStatusLabel) {
        controls.engineStatusLabel->setText(QStringLiteral("Ready • AVX2 Cognitive Engine"));
    }
}

void MainWindow::connectFeatures()
{
    if (inspector) {
        OcrPreferencesFeature* ocr = desktopFeatures->ocrPreferences.get();
        connect(inspector, &PageInspector::ocrEngineChanged, this,
                [ocr](int engine) { ocr->chooseEngine(engine); });
    }
}

// The members' own order releases the features, then the batch (its pages, then its swap
// store) before the engine.
MainWindow::~MainWindow() = default;

}  // namespace Tessivo
