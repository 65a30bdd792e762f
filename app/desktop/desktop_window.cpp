/*
 * Builds the window in steps and then acts as a switchboard between the frame and the feature
 * objects. Signals from the frame's widgets travel through small lambdas to a feature, and the
 * frame's virtual calls are forwarded to the feature that does the work. Both paths use the one
 * DesktopFeatures struct owned by the window. Except for invalidateSearchResults, the forwarding
 * methods use their feature without a null test, so they may be called only after makeFeatures has
 * finished.
 */
#include "app/desktop/desktop_window.h"

#include "app/desktop/desktop_features.h"
#include "app/intake/watch/batch_worker.h"
#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/viewer/document_viewer.h"

#include <QComboBox>

#include <utility>

namespace Tessivo {

namespace {

// The inspector's style and threshold choices reach the style and threshold features.
void connectPageEditChoices(QObject* context, PageInspector* inspector, DesktopFeatures& features)
{
    // The lambdas copy this plain pointer, not the unique_ptr, so the feature must stay the same
    // object for as long as the inspector can emit. Qt drops each connection when the inspector or
    // `context` is destroyed.
    PageStyleFeature* style = features.pageStyle.get();
    QObject::connect(inspector, &PageInspector::styleChanged, context,
                     [style](int index) { style->changeStyle(index); });
    QObject::connect(inspector, &PageInspector::strokeChanged, context,
                     [style](int index) { style->changeStroke(index); });
    QObject::connect(inspector, &PageInspector::despeckleChanged, context,
                     [style](int index) { style->changeDespeckle(index); });
    ThresholdFeature* threshold = features.threshold.get();
    QObject::connect(inspector, &PageInspector::thresholdChanged, context,
                     [threshold](int value) { threshold->thresholdChanged(value); });
    QObject::connect(inspector, &PageInspector::thresholdPresetChosen, context,
                     [threshold](int level) { threshold->applyThresholdPreset(level); });
    // The start and finish of a drag carry no value; the values arrive through the
    // thresholdChanged link above.
    QObject::connect(inspector, &PageInspector::thresholdDragStarted, context,
                     [threshold] { threshold->beginThresholdDrag(); });
    QObject::connect(inspector, &PageInspector::thresholdDragFinished, context,
                     [threshold] { threshold->finishThresholdDrag(); });
}

}  // namespace

// The order matters. The features exist before the interface is built over them, the profiles are
// reloaded once there are widgets to show them, and the signals are connected last, so nothing the
// earlier steps emit reaches a feature through these links.
DesktopWindow::DesktopWindow()
{
    makeFeatures();
    buildInterface();
    desktopFeatures->jobProfiles->reload();
    showReadyState();
    connectFeatures();
}

// Defaulted here rather than in the header because the unique_ptr needs the complete
// DesktopFeatures type to delete it, and the header only declares that type.
DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::makeFeatures()
{
    // The struct is stored in the member before the first feature is made, so a call that comes
    // back into the window meanwhile finds a partly filled struct and not a null one.
    DesktopFeatures& made = *(desktopFeatures = std::make_unique<DesktopFeatures>());
    made.stamping = std::make_unique<StampingFeature>(*this);
    made.ocrPreferences = std::make_unique<OcrPreferencesFeature>(*this);
    made.modelPack = std::make_unique<ModelPackFeature>(*this);
    made.summary = std::make_unique<DocumentSummaryFeature>(*this);
    made.searchRedaction = std::make_unique<SearchRedactionFeature>(*this);
    made.autoSplit = std::make_unique<AutoSplitFeature>(*this);
    made.cleanupPanel = std::make_unique<CleanupPanelFeature>(*this);
    made.exporting = std::make_unique<ExportFeature>(*this);
    made.printing = std::make_unique<PrintFeature>(*this);
    made.jobProfiles = std::make_unique<JobProfilesFeature>(*this);
    // The worker is a child of the window, so Qt deletes it in the frame's destructor, after the
    // features have gone.
    made.watchFolder = std::make_unique<WatchFolderFeature>(*this, *new BatchWorker(this));
    made.archiveInspector = std::make_unique<ArchiveInspectorFeature>(*this);
    made.updateCheck = std::make_unique<UpdateCheckFeature>(*this);
    made.pageEdits = std::make_unique<PageEditsFeature>(*this);
    made.geometry = std::make_unique<PageGeometryFeature>(*this);
    made.cleanupCommands = std::make_unique<CleanupCommandsFeature>(*this);
    made.pageStyle = std::make_unique<PageStyleFeature>(*this);
    made.threshold = std::make_unique<ThresholdFeature>(*this);
    made.blankPages = std::make_unique<BlankPagesFeature>(*this);
    made.pageOrder = std::make_unique<PageOrderFeature>(*this);
    made.splitMarks = std::make_unique<SplitMarksFeature>(*this);
    made.pageOcrText = std::make_unique<PageOcrTextFeature>(*this);
    made.intake = std::make_unique<PageIntake>(*this);
    // Dereferences `intake`, as the next line does, so neither can move above the line that makes
    // it.
    made.importing = std::make_unique<ImportFeature>(*this, *made.intake);
    made.scanning = std::make_unique<ScanFeature>(*this, scannerController(), *made.intake);
}

void DesktopWindow::connectFeatures()
{
    WindowServices& window = *this;
    PageOrderFeature* pageOrder = desktopFeatures->pageOrder.get();
    connect(batchThumbnails(), &BatchThumbnailList::internalReorderRequested, this,
            [pageOrder](int targetRow) { pageOrder->reorderSelectedPages(targetRow); });
    // Without an inspector the engine, style and threshold links are all left out, and the rest is
    // still connected.
    if (PageInspector* inspector = window.pageInspector()) {
        OcrPreferencesFeature* ocr = desktopFeatures->ocrPreferences.get();
        connect(inspector, &PageInspector::ocrEngineChanged, this,
                [ocr](int engine) { ocr->chooseEngine(engine); });
        connectPageEditChoices(this, inspector, *desktopFeatures);
    }
    if (QComboBox* profileCombo = window.windowControls().profileCombo) {
        JobProfilesFeature* profiles = desktopFeatures->jobProfiles.get();
        // Qt emits -1 when the combo box has no current item, and that value is passed on to
        // select unchanged.
        connect(profileCombo, &QComboBox::currentIndexChanged, this,
                [profiles](int index) { profiles->select(index); });
    }
    PageEditsFeature* edits = desktopFeatures->pageEdits.get();
    // The viewer is not tested for null as the inspector and the combo box are, so it must exist
    // by now.
    connect(window.pageViewer(), &DocumentViewer::regionSelected, this,
            [edits](ViewerTool tool, QRect imageRect) { edits->editZone(tool, imageRect); });
}

void DesktopWindow::invalidateSearchResults()
{
    // Reachable while the features are being made, before the search exists.
    if (desktopFeatures && desktopFeatures->searchRedaction)
        desktopFeatures->searchRedaction->invalidateResults();
}

int DesktopWindow::quickExportFormat() const
{
    return desktopFeatures->jobProfiles->quickExportFormat();
}

void DesktopWindow::importFilePaths(const QStringList& paths, std::function<void()> done)
{
    desktopFeatures->importing->importFilePaths(paths, std::move(done));
}

void DesktopWindow::importDroppedUrls(const QList<QUrl>& urls)
{
    desktopFeatures->importing->importDroppedUrls(urls);
}

void DesktopWindow::dropScannedPagesWaiting()
{
    desktopFeatures->scanning->dropPagesWaiting();
}

// Asks the feature each time; the window keeps no copy that could differ from what
// setScanResolution last handed over.
int DesktopWindow::scanResolution() const
{
    return desktopFeatures->scanning->settings().dpi;
}

void DesktopWindow::setScanResolution(int dpi)
{
    desktopFeatures->scanning->setResolution(dpi);
}

}  // namespace Tessivo
