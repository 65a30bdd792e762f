// MainWindow's cleanup commands: whitening dark scanner borders, filling binder punch holes
// and suppressing bleed-through, on the selection or on the whole batch, all on the window's
// task. Borders and bleed-through are the page road's clean step; the punch-hole command
// counts the holes, so it calls the cleanup kernel the clean step calls.

#include "app/shell/main_window.h"

#include "app/shell/batch/page_geometry_steps.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/workspace/page_edit.h"
#include "core/imaging/qt/adapters/page_cleanup_adapters.h"

#include <QStatusBar>

#include <memory>

namespace Tessivo {

namespace {

// The page road's clean step with `clean` alone: a page taken as it comes out, changed or
// not.
PageEditRun cleanStepRun(PageEditShape shape, bool keepThreshold,
                         TessivoCore::Pipeline::PageCleanParameters clean)
{
    // `clean` is captured by value because the page function runs on the window's task, after this
    // function has returned. The result starts as the page's original and redaction rects, and the
    // step changes both together, so the redactions stay over what they cover. The geometry trail
    // the step returns is not kept here: a run that turns, deskews or crops has to pass it to
    // takeTrail, as the geometry commands do.
    return {shape, keepThreshold, [clean](const BatchPage& page) {
                PageEditResult result{page.original, page.redactionRects};
                cleanPageAndRedactions(result.image, result.redactions, clean, page.dpi);
                return result;
            }};
}

// Whitening paints the borders over instead of cutting them off. The `true` keeps the page's
// threshold.
PageEditRun cleanBordersRun(PageEditShape shape)
{
    TessivoCore::Pipeline::PageCleanParameters clean;
    clean.borders = TessivoCore::Pipeline::BorderCleanup::Whiten;
    return cleanStepRun(shape, true, clean);
}

// `holes` accumulates the holes filled over the run (one page after the other).
PageEditRun punchHolesRun(PageEditShape shape, std::shared_ptr<int> holes)
{
    // The counter is shared because the command that starts the run returns before its pages are
    // read: this function adds to it and the run's `done` reads it. It is a plain int, so pages
    // worked on in parallel would need another tally.
    return {shape, true, [holes](const BatchPage& page) {
                int found = 0;
                QImage filled = removePunchHoles(page.original, page.dpi, &found);
                // An empty result leaves the page alone and out of the changed count. Pages with
                // 3, 0 and 2 holes give a tally of 5 and two changed pages.
                if (found <= 0) return PageEditResult{};
                *holes += found;
                // Filling holes moves nothing on the page, so the redaction rects are carried over
                // as they are.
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

// Only picks the scope; the checks for a running task and a ready engine are left to the two
// commands.
void MainWindow::onCleanBordersSmart()
{
    wholeBatchScope() ? onCleanBordersAll() : onCleanBordersCurrent();
}

void MainWindow::onCleanBordersCurrent()
{
    if (!runState->idle() || !engineReady()) return;
    const QList<int> rows = selectedPageRows();
    if (rows.isEmpty()) return;
    PageEditRun run = cleanBordersRun(PageEditShape::Selection);
    // The count is taken now, so the report names the pages the run started with even if the
    // selection changes meanwhile. The changed count is ignored, since this step returns a result
    // for a page whether or not it had borders.
    run.done = [this, count = rows.size()](int) {
        showStatusMessage(statusBar(),
                          QStringLiteral("Cleaned dark scanner borders on %1 page(s).").arg(count),
                          3500);
    };
    startPageEditTask(rows, run);
}

void MainWindow::onCleanBordersAll()
{
    if (!runState->idle() || !engineReady() || batch->isEmpty()) return;
    PageEditRun run = cleanBordersRun(PageEditShape::LongRun);
    run.done = [this](int) {
        // Here the batch size is read when the run ends, not when it starts.
        showStatusMessage(statusBar(),
                          QStringLiteral("Cleaned dark scanner borders across all %1 page(s).")
                              .arg(batch->size()),
                          4500);
    };
    startPageEditTask(allPageRows(), run);
}

void MainWindow::onRemovePunchHolesSmart()
{
    wholeBatchScope() ? onRemovePunchHolesAll() : onRemovePunchHolesCurrent();
}

void MainWindow::onRemovePunchHolesCurrent()
{
    if (!runState->idle() || !engineReady()) return;
    const QList<int> rows = selectedPageRows();
    if (rows.isEmpty()) return;
    // A new tally for each command, so the holes of an earlier run are not counted again.
    const auto holes = std::make_shared<int>(0);
    PageEditRun run = punchHolesRun(PageEditShape::Selection, holes);
    run.done = [this, holes](int) {
        // The text goes by holes, not pages: 0 means that no selected page was changed.
        showStatusMessage(
            statusBar(),
            *holes == 0 ? QStringLiteral("No circular binder punch holes detected along margins.")
                        : QStringLiteral("Removed %1 binder punch hole(s).").arg(*holes),
            3500);
    };
    startPageEditTask(rows, run);
}

void MainWindow::onRemovePunchHolesAll()
{
    if (!runState->idle() || !engineReady() || batch->isEmpty()) return;
    const auto holes = std::make_shared<int>(0);
    PageEditRun run = punchHolesRun(PageEditShape::LongRun, holes);
    // With three pages holding 3, 0 and 2 holes this reports 5 punch holes across 2 of 3 pages.
    run.done = [this, holes](int changed) {
        showStatusMessage(statusBar(),
                          QStringLiteral("Removed %1 punch hole(s) across %2 of %3 page(s).")
                              .arg(*holes)
                              .arg(changed)
                              .arg(batch->size()),
                          4500);
    };
    startPageEditTask(allPageRows(), run);
}

void MainWindow::onSuppressBleedThroughSmart()
{
    wholeBatchScope() ? onSuppressBleedThroughAll() : onSuppressBleedThroughCurrent();
}

void MainWindow::onSuppressBleedThroughCurrent()
{
    if (!runState->idle() || !engineReady()) return;
    const QList<int> rows = selectedPageRows();
    if (rows.isEmpty()) return;
    PageEditRun run = bleedThroughRun(PageEditShape::Selection);
    // As with the borders, the report counts the selected pages, not those on which show-through
    // was found.
    run.done = [this, count = rows.size()](int) {
        showStatusMessage(
            statusBar(),
            QStringLiteral("Suppressed reverse-side duplex bleed-through on %1 page(s).")
                .arg(count),
            3500);
    };
    startPageEditTask(rows, run);
}

void MainWindow::onSuppressBleedThroughAll()
{
    // The idle check comes first, so engineReady() is not asked while another run is busy.
    if (!runState->idle() || !engineReady() || batch->isEmpty()) return;
    PageEditRun run = bleedThroughRun(PageEditShape::LongRun);
    run.done = [this](int) {
        showStatusMessage(statusBar(),
                          QStringLiteral("Suppressed duplex bleed-through across all %1 page(s).")
                              .arg(batch->size()),
                          4500);
    };
    startPageEditTask(allPageRows(), run);
}

}  // namespace Tessivo
