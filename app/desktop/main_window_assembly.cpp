// The main window's assembly: the window's own state, then its feature objects, then the
// interface that shows both.

#include "app/shell/main_window.h"

#include "app/desktop/desktop_features.h"
#include "app/intake/twain_controller.h"
#include "app/intake/watch/batch_worker.h"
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
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>

#include <exception>

namespace Tessivo {

namespace {

// The inspector's style and threshold choices reach the style and threshold features.
void connectPageEditChoices(MainWindow* window, PageInspector* inspector, DesktopFeatures& features)
{
    // A plain pointer is taken once and copied into the three lambdas below. The unique_ptr in
    // `features` stays the owner, so resetting it while the inspector is alive would leave the
    // lambdas with a dangling pointer.
    PageStyleFeature* style = features.pageStyle.get();
    QObject::connect(inspector, &PageInspector::styleChanged, window,
                     [style](int index) { style->changeStyle(index); });
    QObject::connect(inspector, &PageInspector::strokeChanged, window,
                     [style](int index) { style->changeStroke(index); });
    QObject::connect(inspector, &PageInspector::despeckleChanged, window,
                     [style](int index) { style->changeDespeckle(index); });
    ThresholdFeature* threshold = features.threshold.get();
    QObject::connect(inspector, &PageInspector::thresholdChanged, window,
                     [threshold](int value) { threshold->thresholdChanged(value); });
    QObject::connect(inspector, &PageInspector::thresholdPresetChosen, window,
                     [threshold](int level) { threshold->applyThresholdPreset(level); });
    // These two links mark where a drag begins and ends; the values in between come through
    // thresholdChanged.
    QObject::connect(inspector, &PageInspector::thresholdDragStarted, window,
                     [threshold] { threshold->beginThresholdDrag(); });
    QObject::connect(inspector, &PageInspector::thresholdDragFinished, window,
                     [threshold] { threshold->finishThresholdDrag(); });
}

}  // namespace

// Builds from the inside out: the state that features work with, the features, the widgets, and
// lastly the signal links. Each stage dereferences what earlier ones made, often without a test,
// so a step can move up only if everything it uses already exists.
MainWindow::MainWindow() : QMainWindow(nullptr)
{
    // Registering the types lets Qt carry them by value in queued signals and look them up by name
    // at run time.
    qRegisterMetaType<ViewerTool>();
    qRegisterMetaType<ViewMode>();
    qRegisterMetaType<AppThemeId>();

    // The window is the parent of the viewer, the thumbnail list and the controller, so Qt deletes
    // them with it and the members are plain pointers.
    viewer = new DocumentViewer(this);
    viewer->setObjectName(QStringLiteral("pageCanvas"));
    thumbnailList = new BatchThumbnailList(this);
    twainController = new TwainController(this);
    // The lambda copies the controller pointer, so the busy state is asked for afresh on each
    // call. The controller must therefore be made first, and `longTask` must already be set
    // because it is dereferenced here.
    runState = std::make_unique<CommandState>(
        *longTask, [controller = twainController] { return controller->busy(); });
    // An engine that cannot start its threads (memory or threads exhausted) leaves a window
    // that opens, says so and refuses page work, rather than a program that never opens.
    try {
        scanner = std::make_unique<TessivoCore::Pipeline::Scanner>();
    } catch (const std::exception& error) {
        // The text is kept and `scanner` stays null. That null is the mark of a failed engine,
        // tested at the end of this constructor.
        engineFailure = error.what();
    }
    batch = std::make_unique<PageBatch>();
    // The reprocessor and the edit task receive a plain engine pointer, which is null when the
    // engine failed to start. They do not own it, so the engine has to outlive them.
    reprocessor = std::make_unique<PageReprocessor>(*this, controls, scanner.get());
    // Takes the reprocessor by reference and so has to be made after it.
    editTask = std::make_unique<PageEditTask>(*this, controls, *reprocessor, scanner.get());
    ocrRoad = std::make_unique<PageOcrRoad>(*this);
    connectBatch();
    ocrSettings = loadOcrSettings();

    // The empty struct is in place before any feature is made, so invalidateSearchResults can test
    // first the struct and then the feature inside it.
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
    desktopFeatures->jobProfiles = std::make_unique<JobProfilesFeature>(*this);
    // The feature gets the worker by reference, while the window owns it as its parent.
    desktopFeatures->watchFolder =
        std::make_unique<WatchFolderFeature>(*this, *new BatchWorker(this));
    desktopFeatures->archiveInspector = std::make_unique<ArchiveInspectorFeature>(*this);
    desktopFeatures->updateCheck = std::make_unique<UpdateCheckFeature>(*this);
    desktopFeatures->pageEdits = std::make_unique<PageEditsFeature>(*this);
    desktopFeatures->geometry = std::make_unique<PageGeometryFeature>(*this);
    desktopFeatures->cleanupCommands = std::make_unique<CleanupCommandsFeature>(*this);
    desktopFeatures->pageStyle = std::make_unique<PageStyleFeature>(*this);
    desktopFeatures->threshold = std::make_unique<ThresholdFeature>(*this);
    desktopFeatures->blankPages = std::make_unique<BlankPagesFeature>(*this);
    desktopFeatures->pageOrder = std::make_unique<PageOrderFeature>(*this);
    desktopFeatures->splitMarks = std::make_unique<SplitMarksFeature>(*this);
    desktopFeatures->pageOcrText = std::make_unique<PageOcrTextFeature>(*this);
    desktopFeatures->intake = std::make_unique<PageIntake>(*this);
    // Built from the intake made just above, as is the scanning below; swapping these lines would
    // dereference a null pointer.
    desktopFeatures->importing = std::make_unique<ImportFeature>(*this, *desktopFeatures->intake);
    desktopFeatures->scanning =
        std::make_unique<ScanFeature>(*this, *twainController, *desktopFeatures->intake);

    // The interface comes after the features, so the code that builds menus, docks and toolbar can
    // already reach them.
    setupUi();
    buildMenus();
    buildInspectorDock();
    buildToolbar();
    // findChildren searches the whole tree below the window, so this has to follow the menus and
    // the toolbar. An action created later is not looked at.
    dropClashingAlternateKeys(findChildren<QAction*>());
    applyTheme(currentThemeId());
    // Runs before connectFeatures, so a change of the profile combo box made here does not reach
    // select through that link.
    desktopFeatures->jobProfiles->reload();
    updateBatchControls();
    updateUndoAction();
    // Walks the widgets that exist at this moment, which is why it comes after all the building
    // steps.
    retranslateWidgetTree(this);

    // Listing the scanners can take seconds (SANE probes every backend it is configured
    // with): the window is shown meanwhile, and the scan dialog fills in its list when it
    // arrives.
    twainController->listSourcesInBackground(winId());
    // The viewer and the features are linked only now, when the widgets have their first contents.
    connectViewer();
    connectFeatures();
    // The two lists are matched by position: the batch dock asks for a width of 200 pixels and the
    // inspector for 344. Both docks must have been created by now.
    resizeDocks({batchDock, inspector}, {200, 344}, Qt::Horizontal);

    // With no engine the status bar gives the reason and the ready text is never set. Otherwise
    // the label is filled in, if the interface has one.
    if (!scanner) {
        showStatusMessage(statusBar(), engineStoppedText());
    } else if (controls.engineStatusLabel) {
        controls.engineStatusLabel->setText(QStringLiteral("Ready • AVX2 Cognitive Engine"));
    }
}

// Links the widgets to the features that answer them. The inspector and the profile combo box are
// optional and skipped when null, whereas the thumbnail list and the viewer are made in the
// constructor and used untested.
void MainWindow::connectFeatures()
{
    PageOrderFeature* pageOrder = desktopFeatures->pageOrder.get();
    connect(thumbnailList, &BatchThumbnailList::internalReorderRequested, this,
            [pageOrder](int targetRow) { pageOrder->reorderSelectedPages(targetRow); });
    if (inspector) {
        OcrPreferencesFeature* ocr = desktopFeatures->ocrPreferences.get();
        connect(inspector, &PageInspector::ocrEngineChanged, this,
                [ocr](int engine) { ocr->chooseEngine(engine); });
        connectPageEditChoices(this, inspector, *desktopFeatures);
    }
    if (controls.profileCombo) {
        JobProfilesFeature* profiles = desktopFeatures->jobProfiles.get();
        // An index of -1, which Qt sends when nothing is selected, also goes through to select.
        connect(controls.profileCombo, &QComboBox::currentIndexChanged, this,
                [profiles](int index) { profiles->select(index); });
    }
    PageEditsFeature* edits = desktopFeatures->pageEdits.get();
    // The lambda holds a copy of the feature pointer, so it does not depend on the local variable
    // after this method returns.
    connect(viewer, &DocumentViewer::regionSelected, this,
            [edits](ViewerTool tool, QRect imageRect) { edits->editZone(tool, imageRect); });
}

// The members' own order releases the features, then the batch (its pages, then its swap
// store) before the engine.
MainWindow::~MainWindow() = default;

}  // namespace Tessivo
