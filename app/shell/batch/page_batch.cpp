/*
 * Keeps a batch of scanned pages whose images may be in memory or only in the swap store.
 * ensureResident reads evicted images back, while evictPages saves what has no current state file
 * and then frees it. Images become thumbnails and flags in two steps: deriveData computes from its
 * arguments, then takeDerived stores the result in the page and the thumbnail cache. Undo splits a
 * step between a raw grey file and an entry of settings, joined by a version number. Swap ids tie
 * pages to files, thumbnails and unsaved marks, so those survive a change of row.
 */
#include "app/shell/batch/page_batch.h"

#include "app/shell/batch/page_step_files.h"
#include "app/shell/batch/separator_sheet_detector.h"
#include "core/imaging/cleanup/blank_page_detection.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"

#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Tessivo {

namespace {

// The conversion comes last because smooth scaling may return another pixel format than the
// source's.
QImage thumbnailOf(const QImage& image)
{
    return image
        .scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Clears dirty too, so a caller must have a current state file first or the page's edits are lost.
// Page size and levels stay, and installState needs the levels later.
void PageBatch::dropPageImages(BatchPage& page)
{
    page.original = QImage();
    page.bitonalImage = QImage();
    // swap() with an empty vector, not clear(): the point is to give the memory back.
    std::vector<uint8_t>().swap(page.scanOutput.map);
    std::vector<uint8_t>().swap(page.bitonal);
    page.resident = false;
    page.dirty = false;
}

PageBatch::PageBatch(QObject* parent) : QObject(parent), store(std::make_unique<PageSwapStore>())
{
    autosave.setSingleShot(true);
    autosave.setInterval(650);
    connect(&autosave, &QTimer::timeout, this, &PageBatch::checkpoint);
    checkpointPlanning.setSingleShot(true);
    checkpointPlanning.setInterval(0);
    connect(&checkpointPlanning, &QTimer::timeout, this, [this] { planCheckpointPages(false); });
    // The watcher lives on the GUI thread, so the result of the worker's write is taken there.
    connect(&checkpointWatcher, &QFutureWatcher<void>::finished, this, &PageBatch::takeCheckpoint);
}

// The write's files go with the session folder.
PageBatch::~PageBatch()
{
    // Runs before any member is destroyed, so the worker cannot outlive the files and store it
    // uses.
    checkpointWatcher.waitForFinished();
}

void PageBatch::setCurrentIndex(int index)
{
    // Also ends the recursion when a slot of currentPageChanged sets the same index again.
    if (index == current) return;
    current = index;
    emit currentPageChanged(index);
}

void PageBatch::appendPage(BatchPage page)
{
    unsavedPages.insert(page.swapId);
    pageList.append(std::move(page));
    // Set directly instead of through markChanged, so an append by itself does not start the
    // autosave.
    unsaved = true;
    emit pageAdded(size() - 1);
}

void PageBatch::removePage(int row)
{
    if (row < 0 || row >= size()) return;
    const BatchPage& removed = pageList[row];
    if (row + 1 < size()) {
        BatchPage& next = pageList[row + 1];
        // Row 0 starts a document without carrying a mark, hence the separate test. If page 2 is
        // marked and named "A", removing it marks page 3 and names it "A"; removing page 0 hands
        // on only its name.
        const bool startsDocument = row == 0 || removed.splitBefore;
        if (startsDocument && !next.splitBefore) {
            next.splitBefore = removed.splitBefore;
            if (!removed.customDocName.isEmpty() && next.customDocName.isEmpty())
                next.customDocName = removed.customDocName;
        }
    }
    // `removed` refers into pageList, so its swap id must be used before removeAt.
    store->removePageFiles(removed.swapId);
    thumbs.remove(removed.swapId);
    pageList.removeAt(row);
    // Needed when row 0 went and the page after it had its own mark.
    if (!pageList.isEmpty()) pageList.first().splitBefore = false;
    emit pageRemoved(row);
}

void PageBatch::clear()
{
    // Must come before the stop below, since ending a checkpoint can start the autosave timer
    // again.
    finishCheckpoint();
    autosave.stop();
    retiredFiles.clear();
    pageList.clear();
    thumbs.clear();
    unsaved = false;
    unsavedPages.clear();
    store->clearSessionFiles();
    setCurrentIndex(0);
    emit cleared();
}

bool PageBatch::ensureResident(int index)
{
    if (index < 0 || index >= size()) return false;
    BatchPage& page = pageList[index];
    page.lruTick = ++lruCounter;
    if (holdsImages(page)) return true;

    SwapPageState state;
    if (!store->loadPageState(page.swapId, state) || !isWholePageState(state)) return false;
    // The state was loaded and checked in a local first, so a failed load leaves the page's images
    // alone. The page just added may exceed the limit, hence the eviction that follows.
    installState(page, std::move(state));
    evictResident(index);
    return true;
}

bool PageBatch::holdsImages(const BatchPage& page)
{
    return page.resident && !page.original.isNull() && !page.bitonalImage.isNull();
}

void PageBatch::installState(BatchPage& page, SwapPageState state)
{
    page.original = std::move(state.gray);
    page.bitonal = std::move(state.bitonal);
    page.bitonalImage = std::move(state.bitonalImage);
    page.scanOutput.map = std::move(state.scanMap);
    // Read from the page's original, so this must follow its move out of `state`. The levels come
    // from the page's own fields, where takeDerived keeps them across an eviction.
    page.scanOutput.width = page.original.width();
    page.scanOutput.height = page.original.height();
    page.scanOutput.tLight = page.tLight;
    page.scanOutput.tMedium = page.tMedium;
    page.scanOutput.tDark = page.tDark;
    page.resident = true;
}

QList<int> PageBatch::evictionOrder(int keepIndex) const
{
    QList<int> candidates;
    for (int i = 0; i < size(); ++i) {
        if (pageList[i].resident && i != keepIndex && i != current) candidates.append(i);
    }
    // Ticks grow with each use, so pages with ticks 7, 3 and 5 leave in the order 3, 5, 7.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [this](int a, int b) { return pageList[a].lruTick < pageList[b].lruTick; });
    return candidates;
}

int PageBatch::residentCount() const
{
    return static_cast<int>(std::count_if(pageList.cbegin(), pageList.cend(),
                                          [](const BatchPage& p) { return p.resident; }));
}

void PageBatch::evictResident(int keepIndex)
{
    evictPages(keepIndex, true);
}

void PageBatch::evictPages(int keepIndex, bool writeDirty)
{
    if (size() <= kMaxResidentPages) return;
    int resident = residentCount();
    if (resident <= kMaxResidentPages) return;

    for (const int i : evictionOrder(keepIndex)) {
        BatchPage& page = pageList[i];
        // Both tests are needed: a page that is not dirty may still have no state file.
        const bool stateCurrent = !page.dirty && store->hasState(page.swapId);
        if (!stateCurrent && !writeDirty) continue;
        if (!stateCurrent &&
            !store->savePageState(page.swapId, page.original, page.scanOutput.map, page.bitonal)) {
            // The page keeps its images, as they are the only current copy, and the next candidate
            // is tried instead.
            emit pageNotSwappedOut(i, store->writeError());
            continue;
        }
        dropPageImages(page);
        // Only pages really dropped count: with two over the limit, the second successful drop
        // ends the loop.
        if (--resident <= kMaxResidentPages) return;
    }
}

void PageBatch::refreshDerived(int row, bool forceThumbnail)
{
    if (row < 0 || row >= size()) return;
    BatchPage& page = pageList[row];
    const bool originalThumbnail =
        !page.original.isNull() && (forceThumbnail || thumbs.original(page.swapId).isNull());
    // An evicted page has no original to measure, so its recorded size stands in.
    const QSize size =
        page.original.isNull() ? QSize(page.pageWidth, page.pageHeight) : page.original.size();
    takeDerived(
        page, deriveData(page.original, originalThumbnail, page.bitonalImage, page.bitonal, size));
}

PageDerivedData PageBatch::deriveData(const QImage& original, bool originalThumbnail,
                                      const QImage& bitonalImage,
                                      const std::vector<uint8_t>& bitonal, QSize size)
{
    PageDerivedData data;
    if (originalThumbnail && !original.isNull()) data.originalThumbnail = thumbnailOf(original);
    const int width = size.width();
    const int height = size.height();
    // Only emptiness is checked, so the caller must pass the size the plane was made with.
    if (!bitonal.empty() && width > 0 && height > 0) {
        data.isBlankCandidate = isBlankPage(bitonal.data(), width, height, kBlankPageMaxInkRatio);
        // A blank page is not searched for a separator pattern, so both flags are never set
        // together.
        data.hasPatchHeader =
            !data.isBlankCandidate && detectSeparatorSheet(bitonal.data(), width, height);
    }
    if (!bitonalImage.isNull()) data.bitonalThumbnail = thumbnailOf(bitonalImage);
    return data;
}

void PageBatch::takeDerived(BatchPage& page, PageDerivedData data)
{
    // Without an original the recorded size stays, and a null thumbnail leaves the stored one in
    // place.
    if (!page.original.isNull()) {
        page.pageWidth = page.original.width();
        page.pageHeight = page.original.height();
        if (!data.originalThumbnail.isNull())
            thumbs.setOriginal(page.swapId, QPixmap::fromImage(data.originalThumbnail));
    }
    page.tLight = page.scanOutput.tLight;
    page.tMedium = page.scanOutput.tMedium;
    page.tDark = page.scanOutput.tDark;
    page.isBlankCandidate = data.isBlankCandidate;
    page.hasPatchHeader = data.hasPatchHeader;
    if (!data.bitonalThumbnail.isNull())
        thumbs.setBitonal(page.swapId, QPixmap::fromImage(data.bitonalThumbnail));
}

void PageBatch::pushUndoSnapshot(int index)
{
    if (!ensureResident(index)) return;
    BatchPage& page = pageList[index];

    if (!store->sessionFolder().isEmpty() && !page.original.isNull()) {
        // The counter is shared by the session and never rolled back, so a failed write
        // leaves a gap rather than a version that could name a stale file.
        PageUndoEntry entry = undoEntryOf(page, ++store->lastUndoVersion);
        // The entry is added only once its file is written, so the stack does not offer a step
        // that was never saved.
        if (writeRawGray(store->undoPath(page.swapId, entry.version), page.original))
            page.undoStack.append(entry);
    }
    trimUndo(page);
    emit pageChanged(index);
}

PageUndoEntry PageBatch::undoEntryOf(const BatchPage& page, qint64 version)
{
    // Values are matched by position, so a change to PageUndoEntry's field order must be repeated
    // here.
    return {version,           page.original.size(), page.redactionRects,   page.styleIndex,
            page.strokeIndex,  page.despeckleIndex,  page.currentThreshold, page.scanTurns,
            page.scanGeometry, page.hasBeenRedacted};
}

// New steps are appended, so the first is the oldest. With `obsolete` no file is deleted here; its
// path is only listed.
void PageBatch::trimUndo(BatchPage& page, QStringList* obsolete)
{
    while (page.undoStack.size() > kMaxUndoEntries) {
        const qint64 version = page.undoStack.takeFirst().version;
        if (!obsolete)
            store->removeUndo(page.swapId, version);
        else if (version != 0 && !store->sessionFolder().isEmpty())
            obsolete->append(store->undoPath(page.swapId, version));
    }
}

QImage PageBatch::takeUndoStep(int index, bool& resized)
{
    resized = false;
    if (index < 0 || index >= size() || pageList[index].undoStack.isEmpty()) return {};
    BatchPage& page = pageList[index];
    // Taken off the stack before the file is read, so an unreadable step cannot block the older
    // ones.
    const PageUndoEntry entry = page.undoStack.takeLast();

    QImage image;
    if (!store->sessionFolder().isEmpty() && entry.version != 0)
        image = readRawGray(store->undoPath(page.swapId, entry.version));
    store->removeUndo(page.swapId, entry.version);
    // Settings go back only together with an image, otherwise they would no longer describe the
    // page's planes.
    if (!image.isNull()) {
        // A step of 1000 x 1400 on a page since turned to 1400 x 1000 gives true.
        resized = entry.originalSize != QSize(page.pageWidth, page.pageHeight);
        page.redactionRects = entry.redactions;
        page.hasBeenRedacted = entry.hasBeenRedacted;
        page.scanTurns = entry.scanTurns;
        page.scanGeometry = entry.scanGeometry;
        page.styleIndex = entry.styleIndex;
        page.strokeIndex = entry.strokeIndex;
        page.despeckleIndex = entry.despeckleIndex;
        page.currentThreshold = entry.threshold;
    }
    emit pageChanged(index);
    return image;
}

bool PageBatch::currentHasUndo() const
{
    // The index may lag behind a removal: with current 2 and only two pages left, this is false.
    return current >= 0 && current < size() && !pageList[current].undoStack.isEmpty();
}

void PageBatch::markChanged()
{
    if (!pageList.isEmpty()) unsaved = true;
    // Started for an empty batch too, because the checkpoint then removes the recovery manifest.
    autosave.start();
}

void PageBatch::markPageChanged(int row)
{
    // An invalid row adds no page mark, but the batch still counts as changed.
    if (row >= 0 && row < size()) unsavedPages.insert(pageList[row].swapId);
    markChanged();
}

void PageBatch::setUnsavedChanges(bool changed)
{
    unsaved = changed;
    if (!changed) unsavedPages.clear();
}

int PageBatch::unsavedPageCount() const
{
    if (!unsaved) return 0;
    // Counts pages in the list, not the set's size, since removePage leaves ids behind in the set.
    const auto edited =
        std::count_if(pageList.cbegin(), pageList.cend(),
                      [this](const BatchPage& page) { return unsavedPages.contains(page.swapId); });
    // With five pages, two edited give 2; a mere reordering edits none and gives 5.
    return edited > 0 ? static_cast<int>(edited) : size();
}

}  // namespace Tessivo
