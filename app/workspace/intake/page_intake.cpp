// The page intake: preparing a page at once, and joining a prepared page to the batch.

#include "app/workspace/intake/page_intake.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/page_step_files.h"
#include "app/shell/intake_page.h"
#include "app/shell/window_services.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThreadPool>

#include <utility>

namespace Tessivo {

PageIntake::PageIntake(WindowServices& window) : window(window)
{
}

bool PageIntake::addPageImage(const QImage& image, int dpi, const QString& displayName,
                              const QString& baseName, bool fromImport)
{
    // Both the image and the engine are tested before planNewPage is called, so a refusal leaves
    // no planned files behind.
    if (image.isNull() || !window.engineReady()) return false;
    QElapsedTimer clock;
    clock.start();
    // Planning, preparation and joining all happen inside this one call. The clock was started
    // before it, so the time shown for a scanned page includes the preparation. Views are made
    // only for a page that will be shown at once.
    return joinIntakePage(prepareIntakePage(image, dpi, displayName, window.intakeSettings(),
                                            window.pageBatch().planNewPage(),
                                            *window.binarisationEngine(), !fromImport),
                          displayName, baseName, fromImport, clock, nullptr);
}

bool PageIntake::joinIntakePage(IntakePage prepared, const QString& displayName,
                                const QString& baseName, bool fromImport,
                                const QElapsedTimer& clock, std::string* failure)
{
    PageBatch& batch = window.pageBatch();
    // Freeing the blocks of the state files its evictions replaced would hold the GUI thread.
    const auto freeObsolete = qScopeGuard([&prepared] {
        // The guard fires on each return below, after the batch has dealt with the page's files.
        // The list is moved into the job because `prepared` is gone by the time the pool runs it.
        if (!prepared.files.obsolete.isEmpty())
            QThreadPool::globalInstance()->start(
                [paths = std::exchange(prepared.files.obsolete, {})] {
                    PageStepFiles::removeFiles(paths);
                });
    });
    // The files were planned before the page's fate was known, so a failed or blank page must
    // still settle its plan with the batch.
    if (prepared.fate != PageFate::Kept) batch.dropNewPage(prepared.files);
    if (prepared.fate == PageFate::Failed) {
        if (!fromImport)
            window.showStatus(QStringLiteral("%1 could not be prepared: %2.")
                                  .arg(displayName, QString::fromStdString(prepared.reason)),
                              0);
        // Moved last, since the status line above still reads the reason.
        if (failure) *failure = std::move(prepared.reason);
        return false;
    }
    // `failure` is left untouched here, which is how the import tells a blank page from a failed
    // one when both return false.
    if (prepared.fate == PageFate::Blank) {
        if (!fromImport)
            window.showStatus(QStringLiteral("Skipped blank document page during intake."), 3000);
        return false;
    }
    const int threshold = prepared.threshold;
    // Pixel data is moved into the page rather than copied, so `prepared` is only partly usable
    // from here on.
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
    // A geometry that leaves the pixels where they are is not recorded, so the list holds only
    // real changes.
    if (movesPixels(prepared.geometry)) page.scanGeometry.append(prepared.geometry);
    // The files are passed without a move because the guard still reads their obsolete list on
    // return.
    batch.addPlannedPage(std::move(page), std::move(prepared.derived), prepared.files);
    // The new page is the batch's last: with 6 pages after the join, its row is 5.
    const int row = batch.size() - 1;
    window.refreshThumbnailIcon(row);

    // Switching to each imported page would change the current page throughout a run, so the
    // import shows its first new page once, at the end.
    if (fromImport) {
        window.showLiveThreshold(threshold);
        return true;
    }
    window.showNewPage(row, std::move(prepared.shownOriginal), std::move(prepared.shownBitonal));
    const BatchPage& added = batch.page(row);
    // The time is taken after the page has been shown, so it includes that step; 12,300,000 ns
    // reads as "12.3".
    window.showEngineStatusAsGiven(
        QStringLiteral("%1×%2 @ %3 DPI • AVX2: %4 ms")
            .arg(added.pageWidth)
            .arg(added.pageHeight)
            .arg(added.dpi)
            .arg(QString::number(static_cast<double>(clock.nsecsElapsed()) / 1e6, 'f', 1)));
    return true;
}

}  // namespace Tessivo
