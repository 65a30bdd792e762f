// MainWindow's page intake: the one way a page enters the batch with its enhancement map and
// 1-bit page (PageReprocessor keeps them in step after edits).

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/intake_page.h"
#include "app/shell/page_planes.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"
#include "core/pipeline/page_threshold.h"
#include "core/pipeline/qt/page_pipeline.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace Tessivo {

namespace {

bool isChecked(const QAction* action)
{
    return action && action->isChecked();
}

QString milliseconds(const QElapsedTimer& clock, int decimals)
{
    return QString::number(static_cast<double>(clock.nsecsElapsed()) / 1e6, 'f', decimals);
}

}  // namespace

// The window's import cleanups, style, stroke, despeckle and threshold rule, for a page coming
// in now.
IntakeSettings MainWindow::intakeSettings() const
{
    IntakeSettings settings;
    settings.style = styleIndex;
    settings.stroke = strokeIndex;
    settings.despeckle = despeckleIndex;
    settings.embedOriginal = isChecked(windowActions.embedOriginals);
    PagePipelineOptions& options = settings.options;
    if (isChecked(windowActions.autoCleanBorders))
        options.clean.borders = TessivoCore::Pipeline::BorderCleanup::Whiten;
    options.clean.punchHoles = isChecked(windowActions.autoPunchHoles);
    options.clean.orient = isChecked(windowActions.autoOrient);
    options.clean.deskew = isChecked(windowActions.autoDeskew);
    options.scan = pageScanParameters(settings.style, settings.stroke);
    options.threshold =
        TessivoCore::Pipeline::threshold_rule_of_mode(thresholdMode, fixedThreshold);
    options.despeckle = settings.despeckle;
    options.dropBlank = isChecked(windowActions.autoSkipBlank);
    options.keepGray = true;
    options.keepToneMap = true;
    return settings;
}

// The one way a page enters the batch, at once: intake (joinIntakePage) of `image` prepared
// here with the window's settings. Scans and imports prepare their pages on a task instead.
bool MainWindow::addPageImage(const QImage& image, int dpi, const QString& displayName,
                              const QString& baseName, bool fromImport, std::string* failure)
{
    if (image.isNull()) return false;
    if (!engineReady()) {
        if (failure) *failure = engineFailure;
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    return joinIntakePage(prepareIntakePage(image, dpi, displayName, intakeSettings(),
                                            batch->planNewPage(), *scanner, !fromImport),
                          displayName, baseName, fromImport, clock, failure);
}

// A page prepared for the batch (prepareIntakePage, with intakeSettings) joins it with its
// swap files and thumbnail item. A scanned page (`fromImport` false) becomes current and is
// shown; an imported one is left for the import to show. The evictions its files planned are
// put in place either way. False, adding nothing, for a page that could not be prepared (the
// engine failed on it or refused it) or a blank page while "Auto-Skip Blank Pages" is checked
// (a scanned one says so in the status bar). A page that could not be prepared sets `failure`
// (may be null) to the reason, and a scanned one also says "<displayName> could not be
// prepared: <reason>." in the status bar; the import names it in its load warning. `clock`
// timed the page's intake.
bool MainWindow::joinIntakePage(IntakePage prepared, const QString& displayName,
                                const QString& baseName, bool fromImport,
                                const QElapsedTimer& clock, std::string* failure)
{
    // Freeing the blocks of the state files its evictions replaced would hold the GUI thread.
    const auto freeObsolete = qScopeGuard([&prepared] {
        if (!prepared.files.obsolete.isEmpty())
            QThreadPool::globalInstance()->start(
                [paths = std::exchange(prepared.files.obsolete, {})] {
                    PageStepFiles::removeFiles(paths);
                });
    });
    if (prepared.fate != PageFate::Kept) batch->dropNewPage(prepared.files);
    if (prepared.fate == PageFate::Failed) {
        if (!fromImport)
            showStatusMessage(statusBar(),
                              QStringLiteral("%1 could not be prepared: %2.")
                                  .arg(displayName, QString::fromStdString(prepared.reason)));
        if (failure) *failure = std::move(prepared.reason);
        return false;
    }
    if (prepared.fate == PageFate::Blank) {
        if (!fromImport)
            showStatusMessage(statusBar(),
                              QStringLiteral("Skipped blank document page during intake."), 3000);
        return false;
    }
    const int threshold = prepared.threshold;
    BatchPage page;
    page.bitonalImage = std::move(prepared.bitonalImage);
    page.sourceName = displayName;
    page.sourceStem = baseName;
    page.original = std::move(prepared.gray);
    page.scanOutput = std::move(prepared.toneMap);
    page.bitonal = std::move(prepared.bitonal);
    page.styleIndex = prepared.style;
    page.strokeIndex = prepared.stroke;
    page.despeckleIndex = prepared.despeckle;
    page.currentThreshold = threshold;
    page.dpi = prepared.dpi;
    page.scanTurns = prepared.quarterTurns;
    if (movesPixels(prepared.geometry)) page.scanGeometry.append(prepared.geometry);
    PageBatch::takeDerived(page, std::move(prepared.derived));
    batch->addPlannedPage(std::move(page), prepared.files);
    const int row = batch->size() - 1;
    updateThumbnailIcon(row);

    if (fromImport) {
        if (inspector) inspector->showLiveThreshold(threshold);
    } else {
        showScannedPage(row, clock, std::move(prepared.shownOriginal),
                        std::move(prepared.shownBitonal));
    }
    return true;
}

void MainWindow::showScannedPage(int row, const QElapsedTimer& clock, QImage shownOriginal,
                                 QImage shownBitonal)
{
    batch->setCurrentIndex(row);
    batch->evictResident(row);
    refreshThumbnailCaptions();
    if (thumbnailList) {
        const QSignalBlocker blocker(thumbnailList);
        thumbnailList->clearSelection();
        thumbnailList->setCurrentRow(row);
    }
    if (batch->ensureResident(row) && viewer)
        viewer->setImages(batch->page(row).original, batch->page(row).bitonalImage, true,
                          std::move(shownOriginal), std::move(shownBitonal));
    refreshInspector();
    updateBatchControls();
    updateUndoAction();
    if (controls.engineStatusLabel) {
        const BatchPage& added = batch->page(row);
        controls.engineStatusLabel->setText(QStringLiteral("%1×%2 @ %3 DPI • AVX2: %4 ms")
                                                .arg(added.pageWidth)
                                                .arg(added.pageHeight)
                                                .arg(added.dpi)
                                                .arg(milliseconds(clock, 1)));
    }
}

}  // namespace Tessivo
