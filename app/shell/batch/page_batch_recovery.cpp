// PageBatch's autosave checkpoint and its rebuild of a batch from a crashed session.

#include "app/shell/batch/page_batch.h"

#include "app/shell/batch/page_geometry_steps.h"
#include "app/shell/batch/page_step_files.h"
#include "app/shell/batch/redaction_rects.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/cleanup/despeckle.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"
#include "core/pipeline/scan_parameter_builder.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <utility>

namespace Tessivo {

namespace {

RecoverablePage recoverablePageOf(const BatchPage& page)
{
    RecoverablePage entry;
    entry.swapId = page.swapId;
    entry.sourceName = page.sourceName;
    entry.sourceStem = page.sourceStem;
    entry.pageWidth = page.pageWidth;
    entry.pageHeight = page.pageHeight;
    entry.tLight = page.tLight;
    entry.tMedium = page.tMedium;
    entry.tDark = page.tDark;
    entry.isBlankCandidate = page.isBlankCandidate;
    entry.hasPatchHeader = page.hasPatchHeader;
    entry.splitBefore = page.splitBefore;
    entry.customDocName = page.customDocName;
    entry.styleIndex = page.styleIndex;
    entry.strokeIndex = page.strokeIndex;
    entry.despeckleIndex = page.despeckleIndex;
    entry.currentThreshold = page.currentThreshold;
    entry.dpi = page.dpi;
    entry.redactionRects = page.redactionRects;
    entry.hasBeenRedacted = page.hasBeenRedacted || !page.redactionRects.isEmpty();
    entry.scanTurns = page.scanTurns;
    return entry;
}

// Not resident: its images come from the state file or the pristine scan.
BatchPage batchPageOf(const RecoverablePage& entry)
{
    BatchPage page;
    page.resident = false;
    page.dirty = false;
    page.swapId = entry.swapId;
    page.sourceName = entry.sourceName;
    page.sourceStem = entry.sourceStem;
    page.pageWidth = entry.pageWidth;
    page.pageHeight = entry.pageHeight;
    page.tLight = std::clamp(entry.tLight, 0, 255);
    page.tMedium = std::clamp(entry.tMedium, 0, 255);
    page.tDark = std::clamp(entry.tDark, 0, 255);
    page.isBlankCandidate = entry.isBlankCandidate;
    page.hasPatchHeader = entry.hasPatchHeader;
    page.splitBefore = entry.splitBefore;
    page.customDocName = entry.customDocName;
    page.styleIndex = entry.styleIndex;
    page.strokeIndex = entry.strokeIndex;
    page.despeckleIndex = entry.despeckleIndex;
    page.currentThreshold = entry.currentThreshold;
    page.dpi = entry.dpi;
    page.redactionRects = entry.redactionRects;
    page.hasBeenRedacted = entry.hasBeenRedacted || !entry.redactionRects.isEmpty();
    page.scanTurns = entry.scanTurns;
    // The manifest keeps the quarter turns only: the steps of a page straightened or
    // cropped are not known after a crash.
    if (entry.scanTurns > 0 && entry.scanTurns <= 3) {
        const bool across = entry.scanTurns != 2;
        const QSize scan = across ? QSize(entry.pageHeight, entry.pageWidth)
                                  : QSize(entry.pageWidth, entry.pageHeight);
        page.scanGeometry = {{scan, {}, 90 * entry.scanTurns}};
    }
    return page;
}

// The pristine scan turned as the page of `entry` was, when the page is that turned scan:
// its redactions then fall where they were drawn. Null otherwise.
QImage scanAsPage(const QImage& pristine, const RecoverablePage& entry)
{
    if (pristine.isNull() || entry.scanTurns < 0 || entry.scanTurns > 3) return {};
    QImage turned = pristine;
    QList<QRect> none;
    if (entry.scanTurns != 0) turnPage(turned, none, 90 * entry.scanTurns);
    return turned.size() == QSize(entry.pageWidth, entry.pageHeight) ? turned : QImage();
}

// The page as it came in, with its redactions burnt in and binarised with its own settings.
// False when the engine refuses the page.
bool rebuildFromPristine(TessivoCore::Pipeline::Scanner& scanner,
                         const TessivoCore::ScanParameters& parameters, BatchPage& page,
                         const QImage& pristine)
{
    QImage original = pristine.convertToFormat(QImage::Format_Grayscale8);
    burnRectsIntoImage(original, page.redactionRects);
    try {
        page.scanOutput = scanner.scan(grayViewOf(original), page.dpi, parameters);
    } catch (const std::exception&) {
        return false;
    }
    const int width = page.scanOutput.width;
    const int height = page.scanOutput.height;
    if (width != original.width() || height != original.height()) return false;
    page.bitonal = page.scanOutput.to_binary(page.currentThreshold & 0xFF);
    if (page.despeckleIndex >= 1)
        TessivoCore::despeckle_gray(page.bitonal, width, height, page.despeckleIndex);
    burnRectsIntoPlane(page.bitonal.data(), width, height, page.redactionRects);
    page.bitonalImage = imageFromGrayBuffer({page.bitonal, width, height});
    page.original = original;
    page.resident = true;
    page.dirty = true;
    return !page.bitonalImage.isNull();
}

TessivoCore::ScanParameters scanParametersOf(const BatchPage& page)
{
    return TessivoCore::Pipeline::scan_parameters_for(
        TessivoCore::Pipeline::document_style_from_index(page.styleIndex),
        TessivoCore::Pipeline::stroke_weight_from_index(page.strokeIndex));
}

}  // namespace

void PageBatch::checkpoint()
{
    if (checkpointFiles) {
        checkpointAgain = true;
        return;
    }
    if (pageList.isEmpty()) {
        store->removeRecoveryManifest();
        return;
    }
    if (pageWritesHeld) {
        heldManifest = std::make_unique<RecoverableSession>(recoverableSession());
        return;
    }
    checkpointFiles = std::make_unique<PageStepFiles>();
    for (const BatchPage& page : std::as_const(pageList))
        if (page.resident && page.dirty && !page.original.isNull())
            checkpointQueue.append(page.swapId);
    planCheckpointPages(false);
}

// A page's planes are tens of megabytes: copying a dozen pages in one go held the window
// for half a second, so each turn of the event loop copies one.
void PageBatch::planCheckpointPages(bool whole)
{
    while (!checkpointQueue.isEmpty()) {
        const int row = rowOf(checkpointQueue.takeFirst());
        if (row >= 0 && pageList[row].resident && pageList[row].dirty &&
            !pageList[row].original.isNull()) {
            checkpointFiles->planPageWrite(row, pageList[row], *store);
            if (!whole) break;
        }
    }
    if (!checkpointQueue.isEmpty()) {
        checkpointPlanning.start();
        return;
    }
    checkpointPlanning.stop();
    checkpointFiles->manifest = recoverableSession();
    checkpointFiles->manifestPath = store->manifestPath();
    checkpointWatcher.setFuture(QtConcurrent::run(
        [files = checkpointFiles.get(), retired = std::exchange(retiredFiles, {})] {
            PageStepFiles::removeFiles(retired);
            files->writeEvictions();
            files->writeManifest();
        }));
}

RecoverableSession PageBatch::recoverableSession() const
{
    RecoverableSession manifest;
    manifest.pages.reserve(pageList.size());
    for (const BatchPage& page : pageList) manifest.pages.append(recoverablePageOf(page));
    manifest.splitDocPrefix = prefix;
    manifest.activePageIndex = current;
    return manifest;
}

void PageBatch::finishCheckpoint()
{
    if (checkpointFiles && !checkpointQueue.isEmpty()) planCheckpointPages(true);
    checkpointWatcher.waitForFinished();
    takeCheckpoint();
}

void PageBatch::takeCheckpoint()
{
    if (!checkpointFiles || !checkpointQueue.isEmpty() || !checkpointWatcher.future().isFinished())
        return;
    const std::unique_ptr<PageStepFiles> files = std::move(checkpointFiles);
    commitWrittenStates(*files);
    retiredFiles.append(files->obsolete);
    if (std::exchange(checkpointAgain, false)) autosave.start();
    emit checkpointWritten();
}

// Appends page `entry` at `position` of its session, rebuilt from its state file or its pristine
// scan; false when it stays out (a redacted one whose scan is not the page turned is named
// in `leftOut`).
bool PageBatch::rebuildPage(TessivoCore::Pipeline::Scanner& scanner, const RecoverablePage& entry,
                            qsizetype position, QStringList& leftOut)
{
    pageList.append(batchPageOf(entry));
    const int row = size() - 1;
    if (store->hasState(entry.swapId) && ensureResident(row)) {
        refreshDerived(row, true);
        return true;
    }
    BatchPage& page = pageList[row];
    const QImage pristine = readRawGray(store->pristinePath(entry.swapId));
    QImage scan = scanAsPage(pristine, entry);
    if (scan.isNull() && page.hasBeenRedacted) {
        if (!pristine.isNull())
            leftOut.append(
                QStringLiteral("page %1 (%2)").arg(QString::number(position + 1), page.sourceName));
        pageList.removeLast();
        return false;
    }
    if (scan.isNull()) {
        // Never redacted: it comes back as scanned, its later edits lost.
        scan = pristine;
        page.scanTurns = 0;
        page.scanGeometry.clear();
    }
    if (scan.isNull() || !rebuildFromPristine(scanner, scanParametersOf(page), page, scan)) {
        pageList.removeLast();
        return false;
    }
    refreshDerived(row, true);
    return true;
}

bool PageBatch::restoreSession(const RecoverableSession& session,
                               TessivoCore::Pipeline::Scanner& scanner, QStringList& leftOut)
{
    if (session.pages.isEmpty()) return false;
    QSet<qint64> keptIds;
    quint64 largestId = 0;
    for (const RecoverablePage& entry : session.pages) {
        keptIds.insert(entry.swapId);
        largestId = std::max(largestId, static_cast<quint64>(entry.swapId));
    }
    // A checkpoint's write in flight goes to the folder the adoption drops.
    finishCheckpoint();
    if (!store->adoptSession(session.folderPath, static_cast<qint64>(largestId), keptIds))
        return false;
    retiredFiles.clear();

    pageList.clear();
    thumbs.clear();
    emit cleared();
    prefix = session.splitDocPrefix.isEmpty() ? QStringLiteral("Doc") : session.splitDocPrefix;
    // Redacted pages whose state is lost and whose scan is not the page turned: the scan
    // shows what was redacted, so they stay out and the caller tells the user which.
    for (qsizetype position = 0; position < session.pages.size(); ++position) {
        if (!rebuildPage(scanner, session.pages[position], position, leftOut)) continue;
        emit pageAdded(size() - 1);
        evictResident(session.activePageIndex);
    }
    if (pageList.isEmpty()) return false;
    setCurrentIndex(std::clamp(session.activePageIndex, 0, size() - 1));
    return true;
}

}  // namespace Tessivo
