// MainWindow's side of page intake: the settings, engine and views a new page takes (the
// intake itself is the import and scan features').

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/intake_page.h"
#include "app/shell/page_planes.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/pipeline/page_threshold.h"
#include "core/pipeline/qt/page_pipeline.h"

#include <QAction>
#include <QLabel>
#include <QSignalBlocker>

#include <utility>

namespace Tessivo {

namespace {

// Gathers the window's current choices into the settings of an incoming page, lends out the
// engine, and brings a new page into view. The settings are copied from the window's fields and
// menu actions at the time of the call, so later changes in the menus do not reach settings
// already handed out. Showing a page moves the batch, the thumbnail list and the canvas to it in
// that order, then refreshes the controls that read them. An action that does not exist counts as
// unchecked.
bool isChecked(const QAction* action)
{
    return action && action->isChecked();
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
    // Built from the style and stroke stored above, so those two must be set first.
    options.scan = pageScanParameters(settings.style, settings.stroke);
    options.threshold =
        TessivoCore::Pipeline::threshold_rule_of_mode(thresholdMode, fixedThreshold);
    options.despeckle = settings.despeckle;
    options.dropBlank = isChecked(windowActions.autoSkipBlank);
    options.keepGray = true;
    options.keepToneMap = true;
    return settings;
}

// The window keeps ownership. Null when the engine failed to start in the constructor, so callers
// must check it.
TessivoCore::Pipeline::Scanner* MainWindow::binarisationEngine()
{
    return scanner.get();
}

void MainWindow::pauseThumbnailPainting(bool paused)
{
    if (thumbnailList) thumbnailList->setUpdatesEnabled(!paused);
}

// Makes `row` the current page and shows it; `row` must be a valid index of the batch. Returns
// whether its images could be made resident.
bool MainWindow::showNewPage(int row, QImage shownOriginal, QImage shownBitonal)
{
    batch->setCurrentIndex(row);
    batch->evictResident(row);
    refreshThumbnailCaptions();
    if (thumbnailList) {
        // Without the blocker, clearing and setting the row would send the list's selection
        // signals while the canvas still shows the previous page.
        const QSignalBlocker blocker(thumbnailList);
        thumbnailList->clearSelection();
        thumbnailList->setCurrentRow(row);
    }
    // The page's images are read only after this succeeds. On failure the canvas keeps what it
    // showed, yet the inspector and controls below still move to the new row.
    const bool loaded = batch->ensureResident(row);
    if (loaded && viewer)
        viewer->setImages(batch->page(row).original, batch->page(row).bitonalImage, true,
                          std::move(shownOriginal), std::move(shownBitonal));
    refreshInspector();
    updateBatchControls();
    updateUndoAction();
    return loaded;
}

void MainWindow::showEngineStatus(const QString& text)
{
    if (controls.engineStatusLabel) setTranslatedText(controls.engineStatusLabel, text);
}

// For text that must not pass through translation, unlike showEngineStatus.
void MainWindow::showEngineStatusAsGiven(const QString& text)
{
    if (controls.engineStatusLabel) controls.engineStatusLabel->setText(text);
}

}  // namespace Tessivo
