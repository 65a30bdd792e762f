/*
 * Turns, straightens and crops pages by describing each command as a run: an edit function that
 * computes one page's new state, and a `done` function that reports the outcome. The edit copies
 * the page's original and redactions, changes the copies together and records the geometry, or
 * returns an empty result to leave the page alone. Orientation, deskew and border crop share one
 * builder and differ in the clean parameter they set and the trail field that shows a change. The
 * commands check that work may start, choose the rows and start the run on the window's task.
 */
#include "app/workspace/page_edits/page_geometry_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/page_geometry_steps.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/tasks/page_edit.h"
#include "app/shell/window_services.h"

#include <memory>
#include <utility>

namespace Tessivo {

namespace {

// Builds the run for a fixed clockwise turn; image and redactions turn together so that the boxes
// stay over what they cover.
PageEditRun turnRun(int degrees)
{
    return {PageEditShape::SelectionBatched, true, [degrees](const BatchPage& page) {
                PageEditResult result{page.original, page.redactionRects};
                if (!turnPage(result.image, result.redactions, degrees)) return PageEditResult{};
                // A quarter turn swaps the sides, 2480 x 3508 becoming 3508 x 2480, so the canvas
                // must fit the page again; a half turn keeps the size.
                result.refit = degrees != 180;
                result.geometry = {page.original.size(), {}, degrees};
                return result;
            }};
}

// A run that gives each page the page road's clean step with `clean` alone, carrying its
// redactions; a page the step leaves where it was (`moved` false for its trail) is left alone.
PageEditRun cleanStepRun(PageEditShape shape, TessivoCore::Pipeline::PageCleanParameters clean,
                         bool (*moved)(const PageGeometryTrail&),
                         std::shared_ptr<double> lastAngle = {})
{
    return {shape, true, [clean, moved, lastAngle](const BatchPage& page) {
                PageEditResult result{page.original, page.redactionRects};
                const PageGeometryTrail trail =
                    cleanPageAndRedactions(result.image, result.redactions, clean, page.dpi);
                // The empty result has a null image, which means nothing to do: the copy the step
                // worked on is dropped and the page keeps its state.
                if (!moved(trail)) return PageEditResult{};
                // Overwritten by each page that moved, so after the run it holds the last one's
                // angle; a page left alone doesn't write it.
                if (lastAngle) *lastAngle = trail.skew;
                takeTrail(result, trail);
                return result;
            }};
}

// Turns each page by the clockwise angle its text reads upright at, read from its grey
// original as the page road reads it.
PageEditRun orientRun()
{
    TessivoCore::Pipeline::PageCleanParameters clean;
    clean.orient = true;
    // The selection and the whole batch share this shape, as reading the text is slow per page in
    // both. Only a non-zero turn counts, so an upright page is left alone.
    return cleanStepRun(PageEditShape::LongRun, clean,
                        [](const PageGeometryTrail& trail) { return trail.turn != 0; });
}

// `lastAngle` (may be null) takes the angle of the last page straightened.
PageEditRun deskewRun(PageEditShape shape, std::shared_ptr<double> lastAngle)
{
    TessivoCore::Pipeline::PageCleanParameters clean;
    clean.deskew = true;
    // Any non-zero angle in the trail counts. No tolerance is applied here, so the clean step
    // decides which skew is worth correcting.
    return cleanStepRun(
        shape, clean, [](const PageGeometryTrail& trail) { return trail.skew != 0.0; },
        std::move(lastAngle));
}

// A crop that would keep under half a side whitens the borders instead: that page is left
// alone.
PageEditRun cropBordersRun()
{
    TessivoCore::Pipeline::PageCleanParameters clean;
    clean.borders = TessivoCore::Pipeline::BorderCleanup::Crop;
    // Only a crop rectangle in the trail counts as a change, so an image with whitened borders is
    // discarded along with its copy.
    return cleanStepRun(PageEditShape::Selection, clean,
                        [](const PageGeometryTrail& trail) { return !trail.crop.isNull(); });
}

}  // namespace

PageGeometryFeature::PageGeometryFeature(WindowServices& window) : window(window)
{
    // The handlers hold a plain `this`, so the feature has to live as long as a bound command can
    // run.
    CommandBindings& bindings = window.commandBindings();
    bindings.bind(CommandId::RotateLeft, [this] { rotateLeft(); });
    bindings.bind(CommandId::RotateRight, [this] { rotateRight(); });
    bindings.bind(CommandId::Rotate180, [this] { rotate180(); });
    bindings.bind(CommandId::AutoOrientInScope, [this] { autoOrientInScope(); });
    bindings.bind(CommandId::AutoOrientSelected, [this] { autoOrientSelected(); });
    bindings.bind(CommandId::AutoOrientAll, [this] { autoOrientAll(); });
    bindings.bind(CommandId::AutoDeskewInScope, [this] { autoDeskewInScope(); });
    bindings.bind(CommandId::AutoDeskewSelected, [this] { autoDeskewSelected(); });
    bindings.bind(CommandId::AutoDeskewAll, [this] { autoDeskewAll(); });
    bindings.bind(CommandId::AutoCropBordersInScope, [this] { autoCropBordersInScope(); });
    bindings.bind(CommandId::AutoCropBordersSelected, [this] { autoCropBordersSelected(); });
}

// Turns the inspector's target pages clockwise by `degrees` and reports `report` with
// their count.
void PageGeometryFeature::turnTargetPages(int degrees, const QString& report)
{
    if (!window.commandState().idle() || !window.engineReady()) return;
    const QList<int> rows = window.targetPageRows();
    if (rows.isEmpty()) return;
    PageEditRun run = turnRun(degrees);
    // `count` is the number of target pages, fixed when the run is built; the number the run
    // passes in is not used.
    run.done = [this, report, count = rows.size()](int) {
        window.showStatus(report.arg(count), 3000);
    };
    window.startPageEditTask(rows, run);
}

void PageGeometryFeature::rotateLeft()
{
    // Turns are given clockwise, so 270 is the quarter turn to the left.
    turnTargetPages(270, QStringLiteral("Rotated %1 page(s) 90° counter-clockwise."));
}

void PageGeometryFeature::rotateRight()
{
    turnTargetPages(90, QStringLiteral("Rotated %1 page(s) 90° clockwise."));
}

void PageGeometryFeature::rotate180()
{
    turnTargetPages(180, QStringLiteral("Rotated %1 page(s) 180°."));
}

void PageGeometryFeature::autoOrientInScope()
{
    // No check is needed here: the command chosen tests for idleness, the engine and pages itself.
    window.wholeBatchScope() ? autoOrientAll() : autoOrientSelected();
}

void PageGeometryFeature::autoOrientSelected()
{
    if (!window.commandState().idle() || !window.engineReady()) return;
    const QList<int> rows = window.selectedPageRows();
    if (rows.isEmpty()) return;
    // Reading the text's direction takes a while per page: the pages are turned on the
    // window's task, and the status says so meanwhile.
    PageEditRun run = orientRun();
    run.done = [this, selected = rows.size()](int changed) {
        window.showStatus(
            changed == 0 ? QStringLiteral("Auto-Orient: selected page(s) already upright (0°).")
                         : QStringLiteral("Auto-Orient: rotated %1 of %2 page(s) upright.")
                               .arg(changed)
                               .arg(selected),
            3500);
    };
    // Shown only when the run did start, so that a refused start leaves no message waiting for a
    // `done` that would replace it.
    if (window.startPageEditTask(rows, run))
        window.showStatus(QStringLiteral("Analyzing page text orientation..."), 0);
}

void PageGeometryFeature::autoOrientAll()
{
    if (!window.commandState().idle() || !window.engineReady() || window.pageBatch().isEmpty())
        return;
    PageEditRun run = orientRun();
    run.done = [this](int changed) {
        window.showStatus(QStringLiteral("Auto-Orient complete: corrected %1 of %2 page(s).")
                              .arg(changed)
                              .arg(window.pageBatch().size()),
                          4500);
    };
    window.startPageEditTask(window.allPageRows(), run);
}

void PageGeometryFeature::autoDeskewInScope()
{
    window.wholeBatchScope() ? autoDeskewAll() : autoDeskewSelected();
}

void PageGeometryFeature::autoDeskewSelected()
{
    if (!window.commandState().idle() || !window.engineReady()) return;
    const QList<int> rows = window.selectedPageRows();
    if (rows.isEmpty()) return;
    // Shared because this function returns while the run may still be going: the edit writes the
    // angle and `done` reads it afterwards.
    auto angle = std::make_shared<double>(0.0);
    PageEditRun run = deskewRun(PageEditShape::Selection, angle);
    run.done = [this, angle, selected = rows.size()](int changed) {
        // One angle can't speak for several pages, so only the report on a single page names it:
        // 1.237 shows as 1.24.
        if (selected > 1) {
            window.showStatus(QStringLiteral("Straightened %1 of %2 selected page(s).")
                                  .arg(changed)
                                  .arg(selected),
                              4000);
            return;
        }
        window.showStatus(
            changed == 0
                ? QStringLiteral("Page is already straight (skew < 0.15°).")
                : QStringLiteral("Straightened page (detected skew: %1°).").arg(*angle, 0, 'f', 2),
            3500);
    };
    window.startPageEditTask(rows, run);
}

void PageGeometryFeature::autoDeskewAll()
{
    if (!window.commandState().idle() || !window.engineReady() || window.pageBatch().isEmpty())
        return;
    // No angle is kept, since the report below gives only counts.
    PageEditRun run = deskewRun(PageEditShape::LongRun, {});
    run.done = [this](int changed) {
        window.showStatus(QStringLiteral("Auto-Deskew complete: straightened %1 of %2 page(s).")
                              .arg(changed)
                              .arg(window.pageBatch().size()),
                          4500);
    };
    window.startPageEditTask(window.allPageRows(), run);
}

// Crops the dark borders off `rows` and reports how many pages were cropped.
void PageGeometryFeature::cropBordersOf(const QList<int>& rows)
{
    if (!window.commandState().idle() || !window.engineReady() || rows.isEmpty()) return;
    PageEditRun run = cropBordersRun();
    run.done = [this](int changed) {
        window.showStatus(
            changed == 0
                ? QStringLiteral("No outer dark borders detected to crop.")
                : QStringLiteral("Auto-cropped outer dark margins on %1 page(s).").arg(changed),
            3500);
    };
    window.startPageEditTask(rows, run);
}

void PageGeometryFeature::autoCropBordersInScope()
{
    // Takes the inspector's target rows directly, without the wholeBatchScope branch that
    // orientation and deskew use.
    cropBordersOf(window.targetPageRows());
}

void PageGeometryFeature::autoCropBordersSelected()
{
    cropBordersOf(window.selectedPageRows());
}

}  // namespace Tessivo
