// MainWindow's geometry commands: quarter turns, turning pages upright by their text,
// deskew and cropping dark borders, on the selection or on the whole batch.

#include "app/shell/main_window.h"

#include "app/shell/batch/page_geometry_steps.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/workspace/page_edit.h"
#include "core/recognition/qt/ocr_orientation.h"

#include <QStatusBar>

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

// Turns each page by the clockwise angle its 1-bit page reads upright at.
PageEditRun orientRun()
{
    return {PageEditShape::LongRun, true, [](const BatchPage& page) {
                PageEditResult result{page.original, page.redactionRects, true};
                const int turn = detectOrientationByOcr(page.bitonalImage);
                if (!turnPage(result.image, result.redactions, turn)) return PageEditResult{};
                result.geometry = {page.original.size(), {}, turn};
                return result;
            }};
}

// `lastAngle` (may be null) takes the angle of the last page straightened.
PageEditRun deskewRun(PageEditShape shape, double* lastAngle)
{
    return {shape, true, [lastAngle](const BatchPage& page) {
                PageEditResult result{page.original, page.redactionRects};
                double skew = 0.0;
                const bool straightened = straightenPage(result.image, result.redactions, &skew);
                if (lastAngle) *lastAngle = skew;
                if (!straightened) return PageEditResult{};
                result.geometry = {page.original.size(), {}, 0, skew};
                return result;
            }};
}

PageEditRun cropBordersRun()
{
    return {PageEditShape::Selection, true, [](const BatchPage& page) {
                PageEditResult result{page.original, page.redactionRects, true};
                QRect kept;
                if (!cropDarkBorders(result.image, result.redactions, &kept))
                    return PageEditResult{};
                result.geometry = {page.original.size(), kept};
                return result;
            }};
}

}  // namespace

// Turns the inspector's target pages clockwise by `degrees` and reports `report` with
// their count.
void MainWindow::turnTargetPages(int degrees, const QString& report)
{
    if (busy || !engineReady()) return;
    const QList<int> rows = targetPageRows();
    if (rows.isEmpty()) return;
    runPageEdits(rows, turnRun(degrees));
    showStatusMessage(statusBar(), report.arg(rows.size()), 3000);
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
    if (busy || !engineReady()) return;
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
    if (busy || !engineReady() || batch->pages().isEmpty()) return;
    PageEditRun run = orientRun();
    run.done = [this](int changed) {
        showStatusMessage(statusBar(),
                          QStringLiteral("Auto-Orient complete: corrected %1 of %2 page(s).")
                              .arg(changed)
                              .arg(batch->pages().size()),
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
    if (busy || !engineReady()) return;
    const QList<int> rows = selectedPageRows();
    if (rows.isEmpty()) return;
    double angle = 0.0;
    const int changed = runPageEdits(rows, deskewRun(PageEditShape::Selection, &angle));
    if (rows.size() > 1) {
        showStatusMessage(
            statusBar(),
            QStringLiteral("Straightened %1 of %2 selected page(s).").arg(changed).arg(rows.size()),
            4000);
    } else {
        showStatusMessage(
            statusBar(),
            changed == 0
                ? QStringLiteral("Page is already straight (skew < 0.15°).")
                : QStringLiteral("Straightened page (detected skew: %1°).").arg(angle, 0, 'f', 2),
            3500);
    }
}

void MainWindow::onAutoDeskewAll()
{
    if (busy || !engineReady() || batch->pages().isEmpty()) return;
    PageEditRun run = deskewRun(PageEditShape::LongRun, nullptr);
    run.done = [this](int changed) {
        showStatusMessage(statusBar(),
                          QStringLiteral("Auto-Deskew complete: straightened %1 of %2 page(s).")
                              .arg(changed)
                              .arg(batch->pages().size()),
                          4500);
    };
    startPageEditTask(allPageRows(), run);
}

// Crops the dark borders off `rows` and reports how many pages were cropped.
void MainWindow::cropBordersOf(const QList<int>& rows)
{
    if (busy || !engineReady() || rows.isEmpty()) return;
    const int changed = runPageEdits(rows, cropBordersRun());
    showStatusMessage(
        statusBar(),
        changed == 0
            ? QStringLiteral("No outer dark borders detected to crop.")
            : QStringLiteral("Auto-cropped outer dark margins on %1 page(s).").arg(changed),
        3500);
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
