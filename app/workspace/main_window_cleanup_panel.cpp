// MainWindow's page cleanup panel: opening it and applying its choices, each page's
// operations in one undoable step.

#include "app/shell/main_window.h"

#include "app/shell/batch/page_geometry_steps.h"
#include "app/shell/control_state.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/prompts.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/workspace/page_cleanup_panel_dialog.h"
#include "app/workspace/page_edit.h"

#include <QAction>
#include <QStatusBar>

namespace Tessivo {

namespace {

// The panel's operations on one page, as the page road's clean step runs them, on a copy of
// its original.
PageEditResult cleanedPage(const BatchPage& page, const PageCleanupChoices& choices)
{
    using TessivoCore::Pipeline::BorderCleanup;
    // The style is applied first, so the clean step below works on the restyled result, not on the
    // page itself.
    PageEditResult result =
        restyledPage(page, choices.styleIndex, choices.strokeIndex, choices.despeckleIndex);
    TessivoCore::Pipeline::PageCleanParameters clean;
    // Cropping wins when both border choices are ticked: crop and clean give Crop, clean alone
    // Whiten, neither Keep.
    clean.borders = choices.cropBorders    ? BorderCleanup::Crop
                    : choices.cleanBorders ? BorderCleanup::Whiten
                                           : BorderCleanup::Keep;
    clean.punchHoles = choices.punchHoles;
    clean.bleedThrough = choices.bleedThrough;
    clean.orient = choices.autoOrient;
    clean.deskew = choices.autoDeskew;
    // One call runs the chosen operations on the image and its redactions together. Orienting,
    // deskewing and cropping move the page's content, so the trail of those moves is taken into
    // the result.
    takeTrail(result, cleanPageAndRedactions(result.image, result.redactions, clean, page.dpi));
    return result;
}

}  // namespace

void MainWindow::onPageCleanupPanelDialog()
{
    // An empty batch does not stop the panel from opening: it can still set the defaults for later
    // imports. The engine is checked only when the choices are applied.
    if (!runState->idle()) return;
    PageCleanupChoices initial;
    // Without an inspector the panel starts from index 0 of each list.
    initial.styleIndex = inspector ? inspector->styleIndex() : 0;
    initial.strokeIndex = inspector ? inspector->strokeIndex() : 0;
    initial.despeckleIndex = inspector ? inspector->despeckleIndex() : 0;
    initial.importAutoOrient = isChecked(windowActions.autoOrient);
    initial.importAutoDeskew = isChecked(windowActions.autoDeskew);
    initial.importCleanBorders = isChecked(windowActions.autoCleanBorders);
    initial.importPunchHoles = isChecked(windowActions.autoPunchHoles);
    initial.importSkipBlank = isChecked(windowActions.autoSkipBlank);

    PageCleanupPanelDialog panel(initial, static_cast<int>(selectedPageRows().size()),
                                 static_cast<int>(batch->pages().size()), this);
    // The panel lives on this stack frame and is captured by reference, so runDialog must not
    // return while it is still open. The connection ends with the panel, its sender.
    connect(&panel, &PageCleanupPanelDialog::applyRequested, this, [this, &panel] {
        // The buttons are off only while the run is being started, as the pages are edited on the
        // window's task. An Apply pressed during that run is turned away by the idle check in
        // applyPageCleanupPanel.
        panel.setButtonsEnabled(false);
        applyPageCleanupPanel(panel.choices());
        panel.setButtonsEnabled(true);
    });
    prompts().runDialog(panel);
}

// The page cleanup panel's apply step: the import toggles and defaults, then the chosen
// operations on the chosen pages. Nothing while busy.
void MainWindow::applyPageCleanupPanel(const PageCleanupChoices& choices)
{
    // Checked before the toggles are set, so an apply that is turned away changes no setting
    // either.
    if (!runState->idle() || !engineReady()) return;
    setChecked(windowActions.autoOrient, choices.importAutoOrient);
    setChecked(windowActions.autoDeskew, choices.importAutoDeskew);
    setChecked(windowActions.autoCleanBorders, choices.importCleanBorders);
    setChecked(windowActions.autoPunchHoles, choices.importPunchHoles);
    setChecked(windowActions.autoSkipBlank, choices.importSkipBlank);
    styleIndex = choices.styleIndex;
    strokeIndex = choices.strokeIndex;
    despeckleIndex = choices.despeckleIndex;

    // With no pages there is no run to start, so the inspector and the style actions are brought
    // in line with the new defaults here.
    if (batch->pages().isEmpty()) {
        if (inspector) inspector->showStyle(styleIndex, strokeIndex, despeckleIndex);
        syncStyleActions();
        showStatusMessage(
            statusBar(),
            QStringLiteral("Saved default Style and Auto-Cleanup settings for upcoming imports."),
            4000);
        return;
    }

    // `choices` is copied into the page function, since the caller's object may be gone before the
    // last page is done. The `false` lets each page take a new threshold, as its style and tones
    // may change.
    PageEditRun run{PageEditShape::LongRun, false,
                    [choices](const BatchPage& page) { return cleanedPage(page, choices); }};
    run.done = [this, removeBlank = choices.removeBlankPages](int) {
        // onRemoveBlankPages returns at once unless the window is idle, so `done` has to be called
        // after the run state has ended. It goes through the whole batch, not just the rows of
        // this run, and shows its own status message, hence the return.
        if (removeBlank) {
            onRemoveBlankPages();
            return;
        }
        showStatusMessage(statusBar(), QStringLiteral("Applied Page Cleanup & Style settings."),
                          4000);
    };
    startPageEditTask(choices.allPages ? allPageRows() : selectedPageRows(), run);
}

}  // namespace Tessivo
