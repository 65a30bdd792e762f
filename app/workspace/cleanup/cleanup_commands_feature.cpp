/*
 * Runs three page cleanups, each on the selected pages, on the whole batch or on whichever of the
 * two the current scope names. The helpers at the top build a PageEditRun: a function that turns
 * one page into its edited result, with a shape and a keep-threshold flag. A command first checks
 * that work may start, then picks its rows, adds a `done` callback that words the status text, and
 * hands rows and run to the window's page edit task. The InScope commands only pass the call on to
 * one of their two siblings.
 */
#include "app/workspace/cleanup/cleanup_commands_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/page_geometry_steps.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/tasks/page_edit.h"
#include "app/shell/window_services.h"
#include "core/imaging/qt/adapters/page_cleanup_adapters.h"

#include <memory>

namespace Tessivo {

namespace {

// The page road's clean step with `clean` alone: a page taken as it comes out, changed or
// not.
PageEditRun cleanStepRun(PageEditShape shape, bool keepThreshold,
                         TessivoCore::Pipeline::PageCleanParameters clean)
{
    // The page function holds its own copy of `clean`, because the task calls it after this
    // function and its caller have returned. The image and its redaction rectangles start from the
    // page and go through the clean step together, so that the two stay matched.
    return {shape, keepThreshold, [clean](const BatchPage& page) {
                PageEditResult result{page.original, page.redactionRects};
                cleanPageAndRedactions(result.image, result.redactions, clean, page.dpi);
                return result;
            }};
}

PageEditRun cleanBordersRun(PageEditShape shape)
{
    TessivoCore::Pipeline::PageCleanParameters clean;
    // Only the border field is set; the other cleanups keep their default values.
    clean.borders = TessivoCore::Pipeline::BorderCleanup::Whiten;
    return cleanStepRun(shape, true, clean);
}

// `holes` accumulates the holes filled over the run (one page after the other).
PageEditRun punchHolesRun(PageEditShape shape, std::shared_ptr<int> holes)
{
    // The counter is captured as a shared pointer, so it lives as long as either this function or
    // the caller's `done` holds it. Its increment is a plain one and relies on pages being handled
    // one at a time.
    return {shape, true, [holes](const BatchPage& page) {
                int found = 0;
                QImage filled = removePunchHoles(page.original, page.dpi, &found);
                // A page without holes gives back an empty result instead of its image, unlike
                // cleanStepRun(), and leaves the count alone. Pages with 3, 0 and 2 holes bring
                // the total to 5.
                if (found <= 0) return PageEditResult{};
                *holes += found;
                return PageEditResult{std::move(filled), page.redactionRects};
            }};
}

// Show-through changes the page's tones, so the page takes its new automatic threshold.
PageEditRun bleedThroughRun(PageEditShape shape)
{
    TessivoCore::Pipeline::PageCleanParameters clean;
    clean.bleedThrough = true;
    return cleanStepRun(shape, false, clean);
}

}  // namespace

CleanupCommandsFeature::CleanupCommandsFeature(WindowServices& window) : window(window)
{
    // The bound functions capture `this`, so the feature must still exist whenever one of these
    // commands is run.
    CommandBindings& bindings = window.commandBindings();
    bindings.bind(CommandId::CleanBordersInScope, [this] { cleanBordersInScope(); });
    bindings.bind(CommandId::CleanBordersSelected, [this] { cleanBordersSelected(); });
    bindings.bind(CommandId::CleanBordersAll, [this] { cleanBordersAll(); });
    bindings.bind(CommandId::RemovePunchHolesInScope, [this] { removePunchHolesInScope(); });
    bindings.bind(CommandId::RemovePunchHolesSelected, [this] { removePunchHolesSelected(); });
    bindings.bind(CommandId::RemovePunchHolesAll, [this] { removePunchHolesAll(); });
    bindings.bind(CommandId::SuppressBleedThroughInScope,
                  [this] { suppressBleedThroughInScope(); });
    bindings.bind(CommandId::SuppressBleedThroughSelected,
                  [this] { suppressBleedThroughSelected(); });
    bindings.bind(CommandId::SuppressBleedThroughAll, [this] { suppressBleedThroughAll(); });
}

void CleanupCommandsFeature::cleanBordersInScope()
{
    // The scope is read afresh at each call, and the chosen command makes its own checks, so none
    // are repeated here.
    window.wholeBatchScope() ? cleanBordersAll() : cleanBordersSelected();
}

void CleanupCommandsFeature::cleanBordersSelected()
{
    // The idle test comes first, so the engine is not asked for, nor its absence reported, while
    // another command is running.
    if (!window.commandState().idle() || !window.engineReady()) return;
    const QList<int> rows = window.selectedPageRows();
    if (rows.isEmpty()) return;
    PageEditRun run = cleanBordersRun(PageEditShape::Selection);
    // The page count is copied into the callback because `rows` is gone when the run ends. The
    // callback's own argument is ignored: with 5 pages selected the text says 5, even if only 2
    // had dark borders.
    run.done = [this, count = rows.size()](int) {
        window.showStatus(QStringLiteral("Cleaned dark scanner borders on %1 page(s).").arg(count),
                          3500);
    };
    window.startPageEditTask(rows, run);
}

void CleanupCommandsFeature::cleanBordersAll()
{
    if (!window.commandState().idle() || !window.engineReady() || window.pageBatch().isEmpty())
        return;
    PageEditRun run = cleanBordersRun(PageEditShape::LongRun);
    // The batch size is read when the run ends, not when it starts.
    run.done = [this](int) {
        window.showStatus(QStringLiteral("Cleaned dark scanner borders across all %1 page(s).")
                              .arg(window.pageBatch().size()),
                          4500);
    };
    window.startPageEditTask(window.allPageRows(), run);
}

void CleanupCommandsFeature::removePunchHolesInScope()
{
    window.wholeBatchScope() ? removePunchHolesAll() : removePunchHolesSelected();
}

void CleanupCommandsFeature::removePunchHolesSelected()
{
    if (!window.commandState().idle() || !window.engineReady()) return;
    const QList<int> rows = window.selectedPageRows();
    if (rows.isEmpty()) return;
    // One counter serves both the page function, which adds to it, and `done`, which reads the
    // total after the last page.
    const auto holes = std::make_shared<int>(0);
    PageEditRun run = punchHolesRun(PageEditShape::Selection, holes);
    run.done = [this, holes](int) {
        window.showStatus(
            *holes == 0 ? QStringLiteral("No circular binder punch holes detected along margins.")
                        : QStringLiteral("Removed %1 binder punch hole(s).").arg(*holes),
            3500);
    };
    window.startPageEditTask(rows, run);
}

void CleanupCommandsFeature::removePunchHolesAll()
{
    if (!window.commandState().idle() || !window.engineReady() || window.pageBatch().isEmpty())
        return;
    const auto holes = std::make_shared<int>(0);
    PageEditRun run = punchHolesRun(PageEditShape::LongRun, holes);
    // `changed` is the number of pages the run altered. QString::arg() fills the lowest numbered
    // place left, so the order of the three calls matters: 8 holes on 4 pages of a batch of 20
    // reads "Removed 8 punch hole(s) across 4 of 20 page(s)."
    run.done = [this, holes](int changed) {
        window.showStatus(QStringLiteral("Removed %1 punch hole(s) across %2 of %3 page(s).")
                              .arg(*holes)
                              .arg(changed)
                              .arg(window.pageBatch().size()),
                          4500);
    };
    window.startPageEditTask(window.allPageRows(), run);
}

void CleanupCommandsFeature::suppressBleedThroughInScope()
{
    window.wholeBatchScope() ? suppressBleedThroughAll() : suppressBleedThroughSelected();
}

void CleanupCommandsFeature::suppressBleedThroughSelected()
{
    // These checks precede the reading of the selection, and an empty selection then ends the
    // command without a message or a task.
    if (!window.commandState().idle() || !window.engineReady()) return;
    const QList<int> rows = window.selectedPageRows();
    if (rows.isEmpty()) return;
    PageEditRun run = bleedThroughRun(PageEditShape::Selection);
    // As with borders, the text gives the number of pages selected, not the number in which
    // bleed-through was found.
    run.done = [this, count = rows.size()](int) {
        window.showStatus(
            QStringLiteral("Suppressed reverse-side duplex bleed-through on %1 page(s).")
                .arg(count),
            3500);
    };
    window.startPageEditTask(rows, run);
}

void CleanupCommandsFeature::suppressBleedThroughAll()
{
    if (!window.commandState().idle() || !window.engineReady() || window.pageBatch().isEmpty())
        return;
    // The whole batch goes as a LongRun, where the selection command uses the Selection shape; the
    // work on each page is the same.
    PageEditRun run = bleedThroughRun(PageEditShape::LongRun);
    run.done = [this](int) {
        window.showStatus(QStringLiteral("Suppressed duplex bleed-through across all %1 page(s).")
                              .arg(window.pageBatch().size()),
                          4500);
    };
    window.startPageEditTask(window.allPageRows(), run);
}

}  // namespace Tessivo
