// MainWindow's geometry commands: quarter turns, turning pages upright by their text,
// deskew and cropping dark borders, on the selection or on the whole batch, all on the
// window's task. Orientation, deskew and the crop are the page road's clean step.

#include "app/shell/main_window.h"

#include "app/shell/batch/page_geometry_steps.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/workspace/page_edit.h"

#include <QStatusBar>

#include <memory>
#include <utility>

namespace Tessivo {

namespace {

PageEditRun turnRun(int degrees)
{
    return {PageEditShape::SelectionBatched, true, [degrees](const BatchPage& page) {
                PageEditResult result{page.original, page.redactionRects};
                if (!turnPage(result.image, result.redactions, degrees)) return PageEditResult{};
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
                if (!moved(trail)) return PageEditResult{};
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
    return cleanStepRun(PageEditShape::LongRun, clean,
                        [](const PageGeometryTrail& trail) { return trail.turn != 0; });
}

// `lastAngle` (may be null) takes the angle of the last page straightened.
PageEditRun deskewRun(PageEditShape shape, std::shared_ptr<double> lastAngle)
{
    TessivoCore::Pipeline::PageCleanParameters clean;
    clean.deskew = true;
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
    return cleanStepRun(PageEditShape::Selection, clean,
                        [](const PageGeometryTrail& trail) { return !trail.crop.isNull(); });
}

}  // namespace

// Turns the inspector's target pages clockwise by `degrees` and reports `report` with
// their count.
void MainWindow::turnTargetPages(int degrees, const QString& report)
{
    if (!runState->idle() || !engineReady()) return;
    const QList<int> rows = targetPageRows();
    if (rows.isEmpty()) return;
    PageEditRun run = turnRun(degrees);
    run.done = [this, report, count = rows.size()](int) {
        showStatusMessage(statusBar(), report.arg(count), 3000);
    };
    startPageEditTask(rows, run);
}

void MainWindow::onRotateLeft()
{
    turnTargetPages(270, QStringLiteral("Rotated %1 page(s) 90° counter-clockwise."));
}

void MainWindow::onRotateRight()
{
    turnTargetPages(90, QStringLiteral("Rotated %1 page(s) 90° clockwise."));
}

void MainWindow::onRotate180()
{
    turnTargetPages(180, QStringLiteral("Rotated %1 page(s) 180°."));
}

void MainWindow::onAutoOrientSmart()
{
    wholeBatchScope() ? onAutoOrientAll() : onAutoOrientCurrent();
}

void MainWindow::onAutoOrientCurrent()
{
    if (!runState->idle() || !engineReady()) return;
    const QList<int> rows = selectedPageRows();
    if (rows.isEmpty()) return;
    // Reading the text's direction takes a while per page: the pages are turned on the
    // window's task, and the status says so meanwhile.
    PageEditRun run = orientRun();
    run.done = [this, selected = rows.size()](int changed) {
        showStatusMessage(
            statusBar(),
            changed == 0 ? QStringLiteral("Auto-Orient: selected page(s) already upright (0°).")
                         : QStringLiteral("Auto-Orient: rotated %1 of %2 page(s) upright.")
                               .arg(changed)
                               .arg(selected),
            3500);
    };
    if (startPageEditTask(rows, run))
        showStatusMessage(statusBar(), QStringLiteral("Analyzing page text orientation..."));
}

void MainWindow::onAutoOrientAll()
{
    if (!runState->idle() || !engineReady() || batch->isEmpty()) return;
    PageEditRun run = orientRun();
    run.done = [this](int changed) {
        showStatusMessage(statusBar(),
                          QStringLiteral("Auto-Orient complete: corrected %1 of %2 page(s).")
                              .arg(changed)
                              .arg(batch->size()),
                          4500);
    };
    startPageEditTask(allPageRows(), run);
}

void MainWindow::onAutoDeskewSmart()
{
    wholeBatchScope() ? onAutoDeskewAll() : onAutoDeskewCurrent();
}

void MainWindow::onAutoDeskewCurrent()
{
    if (!runState->idle() || !engineReady()) return;
    const QList<int> rows = selectedPageRows();
    if (rows.isEmpty()) return;
    auto angle = std::make_shared<double>(0.0);
    PageEditRun run = deskewRun(PageEditShape::Selection, angle);
    run.done = [this, angle, selected = rows.size()](int changed) {
        if (selected > 1) {
            showStatusMessage(statusBar(),
                              QStringLiteral("Straightened %1 of %2 selected page(s).")
                                  .arg(changed)
                                  .arg(selected),
                              4000);
            return;
        }
        showStatusMessage(
            statusBar(),
            changed == 0
                ? QStringLiteral("Page is already straight (skew < 0.15°).")
                : QStringLiteral("Straightened page (detected skew: %1°).").arg(*angle, 0, 'f', 2),
            3500);
    };
    startPageEditTask(rows, run);
}

void MainWindow::onAutoDeskewAll()
{
    if (!runState->idle() || !engineReady() || batch->isEmpty()) return;
    PageEditRun run = deskewRun(PageEditShape::LongRun, {});
    run.done = [this](int changed) {
        showStatusMessage(statusBar(),
                          QStringLiteral("Auto-Deskew complete: straightened %1 of %2 page(s).")
                              .arg(changed)
                              .arg(batch->size()),
                          4500);
    };
    startPageEditTask(allPageRows(), run);
}

// Crops the dark borders off `rows` and reports how many pages were cropped.
void MainWindow::cropBordersOf(const QList<int>& rows)
{
    if (!runState->idle() || !engineReady() || rows.isEmpty()) return;
    PageEditRun run = cropBordersRun();
    run.done = [this](int changed) {
        showStatusMessage(
            statusBar(),
            changed == 0
                ? QStringLiteral("No outer dark borders detected to crop.")
                : QStringLiteral("Auto-cropped outer dark margins on %1 page(s).").arg(changed),
            3500);
    };
    startPageEditTask(rows, run);
}

void MainWindow::onAutoCropBordersSmart()
{
    cropBordersOf(targetPageRows());
}

void MainWindow::onAutoCropBordersCurrent()
{
    cropBordersOf(selectedPageRows());
}

}  // namespace Tessivo
