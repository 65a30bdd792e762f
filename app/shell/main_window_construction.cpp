// The window's own state, then (after the top layer has made its features) the interface
// that shows both.

#include "app/shell/main_window.h"

#include "app/intake/twain_controller.h"
#include "app/shell/alternate_key_clashes.h"
#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/page_ocr_road.h"
#include "app/shell/page_reprocessor.h"
#include "app/shell/tasks/page_edit_task.h"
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
    reprocessor = std::make_unique<PageReprocessor>(*this, controls, scanner.get());
    editTask = std::make_unique<PageEditTask>(*this, controls, *reprocessor, scanner.get());
    ocrRoad = std::make_unique<PageOcrRoad>(*this);
    connectBatch();
    ocrSettings = loadOcrSettings();
}

void MainWindow::buildInterface()
{
    setupUi();
    buildMenus();
    buildInspectorDock();
    buildToolbar();
    dropClashingAlternateKeys(findChildren<QAction*>());
    applyTheme(currentThemeId());
}

void MainWindow::showReadyState()
{
    updateBatchControls();
    updateUndoAction();
    retranslateWidgetTree(this);

    // Listing the scanners can take seconds (SANE probes every backend it is configured
    // with): the window is shown meanwhile, and the scan dialog fills in its list when it
    // arrives.
    twainController->listSourcesInBackground(winId());
    connectViewer();
    resizeDocks({batchDock, inspector}, {200, 344}, Qt::Horizontal);

    if (!scanner) {
        showStatusMessage(statusBar(), engineStoppedText());
    } else if (controls.engineStatusLabel) {
        controls.engineStatusLabel->setText(QStringLiteral("Ready • AVX2 Cognitive Engine"));
    }
}

// The members' own order releases the batch (its pages, then its swap store) before the
// engine.
MainWindow::~MainWindow() = default;

}  // namespace Tessivo
