// The page cleanup panel: opening it and applying its choices, each page's operations in one
// undoable step.

#include "app/workspace/cleanup/cleanup_panel_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/page_geometry_steps.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/control_state.h"
#include "app/shell/prompts.h"
#include "app/shell/tasks/page_edit.h"
#include "app/shell/window_actions.h"
#include "app/shell/window_services.h"
#include "app/workspace/page_cleanup_panel_dialog.h"

#include <QAction>

namespace Tessivo {

namespace {

// The panel's operations on one page, as the page road's clean step runs them, on a copy of
// its original.
PageEditResult cleanedPage(const BatchPage& page, const PageCleanupChoices& choices)
{
    using TessivoCore::Pipeline::BorderCleanup;
    // Style, stroke and despeckle are applied first, so the cleanups below work on the restyled
    // image and not on the page's original.
    PageEditResult result =
        restyledPage(page, choices.styleIndex, choices.strokeIndex, choices.despeckleIndex);
    TessivoCore::Pipeline::PageCleanParameters clean;
    // Crop wins when both border choices are ticked: crop and clean together give Crop, clean
    // alone gives Whiten, and neither gives Keep.
    clean.borders = choices.cropBorders    ? BorderCleanup::Crop
                    : choices.cleanBorders ? BorderCleanup::Whiten
                                           : BorderCleanup::Keep;
    clean.punchHoles = choices.punchHoles;
    clean.bleedThrough = choices.bleedThrough;
    clean.orient = choices.autoOrient;
    clean.deskew = choices.autoDeskew;
    // The clean step edits the result's image and redactions in place before takeTrail() runs,
    // which then adds what the step returned to the same result.
    takeTrail(result, cleanPageAndRedactions(result.image, result.redactions, clean, page.dpi));
    return result;
}

}  // namespace

CleanupPanelFeature::CleanupPanelFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::PageCleanupPanel, [this] { openPanel(); });
}

void CleanupPanelFeature::openPanel()
{
    if (!window.commandState().idle()) return;
    const WindowActions& actions = window.actions();
    const PageStyleLevels shown = window.shownPageStyle();
    // Only the style levels and the import toggles are filled in from the window; the other
    // choices open with their default values.
    PageCleanupChoices initial;
    initial.styleIndex = shown.style;
    initial.strokeIndex = shown.stroke;
    initial.despeckleIndex = shown.despeckle;
    initial.importAutoOrient = isChecked(actions.autoOrient);
    initial.importAutoDeskew = isChecked(actions.autoDeskew);
    initial.importCleanBorders = isChecked(actions.autoCleanBorders);
    initial.importPunchHoles = isChecked(actions.autoPunchHoles);
    initial.importSkipBlank = isChecked(actions.autoSkipBlank);

    // The two page counts are taken once, at opening, while apply() reads the rows again each
    // time.
    PageCleanupPanelDialog panel(initial, static_cast<int>(window.selectedPageRows().size()),
                                 window.pageBatch().size(), window.dialogParent());
    // The panel is also the connection's context, so the connection ends with it and the captured
    // reference stays valid. The buttons are off while apply() is executing, so a second click
    // cannot enter it again.
    QObject::connect(&panel, &PageCleanupPanelDialog::applyRequested, &panel, [this, &panel] {
        panel.setButtonsEnabled(false);
        apply(panel.choices());
        panel.setButtonsEnabled(true);
    });
    prompts().runDialog(panel);
}

void CleanupPanelFeature::apply(const PageCleanupChoices& choices)
{
    // Checked again although openPanel() did so: the panel stays open, and a run started by an
    // earlier apply may still be going.
    if (!window.commandState().idle() || !window.engineReady()) return;
    const WindowActions& actions = window.actions();
    // The import toggles are set before the batch is looked at, so they take effect even when
    // there is no page to clean.
    setChecked(actions.autoOrient, choices.importAutoOrient);
    setChecked(actions.autoDeskew, choices.importAutoDeskew);
    setChecked(actions.autoCleanBorders, choices.importCleanBorders);
    setChecked(actions.autoPunchHoles, choices.importPunchHoles);
    setChecked(actions.autoSkipBlank, choices.importSkipBlank);
    const PageStyleLevels style{choices.styleIndex, choices.strokeIndex, choices.despeckleIndex};

    if (window.pageBatch().isEmpty()) {
        window.setPageStyle(style, true);
        window.showStatus(
            QStringLiteral("Saved default Style and Auto-Cleanup settings for upcoming imports."),
            4000);
        return;
    }
    window.setPageStyle(style, false);

    // `choices` is copied into the page function, since the caller passes a temporary that is gone
    // once apply() returns. The threshold is not kept, as the style and bleed-through steps can
    // change a page's tones.
    PageEditRun run{PageEditShape::LongRun, false,
                    [choices](const BatchPage& page) { return cleanedPage(page, choices); }};
    // Blank pages are removed from `done`, so the command starts after the cleanup has ended and
    // meets the cleaned pages. The status text here is then skipped.
    run.done = [this, removeBlank = choices.removeBlankPages](int) {
        if (removeBlank) {
            window.commandBindings().run(CommandId::RemoveBlankPages);
            return;
        }
        window.showStatus(QStringLiteral("Applied Page Cleanup & Style settings."), 4000);
    };
    window.startPageEditTask(choices.allPages ? window.allPageRows() : window.selectedPageRows(),
                             run);
}

}  // namespace Tessivo
