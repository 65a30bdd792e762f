// PageBatch's side of a long page command's steps (PageStepFiles): planning each page's file
// work on the GUI thread and taking its results back there.

#include "app/shell/batch/page_batch.h"

#include "app/shell/batch/page_step_files.h"
#include "core/imaging/qt/swap/page_swap_store.h"

#include <utility>

namespace Tessivo {

// Gathers the paths, undo entry and evictions a step needs, without writing a file itself. A row
// outside the batch gives back a default PageStepFiles.
PageStepFiles PageBatch::planStep(int row)
{
    PageStepFiles files;
    if (row < 0 || row >= size()) return files;
    BatchPage& page = pageList[row];
    page.lruTick = ++lruCounter;
    files.row = row;
    files.swapId = page.swapId;
    const bool loaded = holdsImages(page);
    // Set only when the images are not in memory; takeStepPage later installs the state loaded for
    // the page.
    if (!loaded) files.statePath = store->statePath(page.swapId);
    if (!store->sessionFolder().isEmpty()) {
        // As in pushUndoSnapshot, a version whose write fails is never used again.
        files.undo = undoEntryOf(page, ++store->lastUndoVersion);
        files.undoPath = store->undoPath(page.swapId, files.undo.version);
    }
    // The new state goes to a pending file first, which commitStepEdit either commits or removes,
    // so the current state file is not overwritten midway.
    files.pendingPath = store->pendingStatePath(page.swapId);
    files.replacedPath = store->statePath(page.swapId);
    files.retiredPath = store->retiredStatePath(page.swapId);
    // A page that still has to be loaded will take one more place, so it is counted now.
    planEvictions(files, row, residentCount() + (loaded ? 0 : 1), size());
    takeHeldManifest(files);
    return files;
}

// Reserves a swapId before the page exists, so its files can be named. The caller ends with
// addPlannedPage, or with dropNewPage when no page came of it.
PageStepFiles PageBatch::planNewPage(int keepIndex)
{
    PageStepFiles files;
    files.row = size();
    files.swapId = ++store->lastSwapId;
    if (!store->sessionFolder().isEmpty()) {
        files.pristinePath = store->pristinePath(files.swapId);
        files.originalPath = store->originalJpegPath(files.swapId);
    }
    planEvictions(files, keepIndex, residentCount() + 1, size() + 1);
    takeHeldManifest(files);
    return files;
}

void PageBatch::addPlannedPage(BatchPage page, PageDerivedData derived, PageStepFiles& files)
{
    page.swapId = files.swapId;
    takeDerived(page, std::move(derived));
    page.resident = true;
    page.lruTick = ++lruCounter;
    appendPage(std::move(page));
    // The batch may have changed size since planNewPage guessed the row, and commitStepEvictions
    // uses it as the page to keep.
    files.row = size() - 1;
    commitStepEvictions(files);
}

void PageBatch::dropNewPage(PageStepFiles& files)
{
    // The id is given back only while it is the last one handed out. If 7 was reserved here and 8
    // has followed, 7 stays unused, as lowering the counter would hand out 8 twice.
    if (files.swapId == store->lastSwapId) --store->lastSwapId;
    commitStepEvictions(files);
}

// Moves the manifest that checkpoint() set aside into the first step planned after it, so that a
// single step writes it.
void PageBatch::takeHeldManifest(PageStepFiles& files)
{
    if (!heldManifest) return;
    files.manifestPath = store->manifestPath();
    files.manifest = std::move(*heldManifest);
    heldManifest.reset();
}

// Both counts are those expected once the step is done, not the present ones. With two pages over
// the limit, the first two in eviction order are dealt with.
void PageBatch::planEvictions(PageStepFiles& files, int keepIndex, int resident, int pageCount)
{
    if (pageCount <= kMaxResidentPages || resident <= kMaxResidentPages) return;
    for (const int i : evictionOrder(keepIndex)) {
        BatchPage& page = pageList[i];
        // A clean page with a state file can be loaded again, so its images go at once. Any other
        // page keeps them until its write has been committed.
        if (!page.dirty && store->hasState(page.swapId)) {
            dropPageImages(page);
        } else {
            files.planPageWrite(i, page, *store);
        }
        // Planned writes count too, although their images are still in memory.
        if (--resident <= kMaxResidentPages) return;
    }
}

// Copies the page without its two large vectors, which are moved out for the copy and put back
// afterwards. The copy therefore has an empty bitonal plane and scan map. The row must be valid,
// as it is not checked.
BatchPage PageBatch::editCopy(int row)
{
    BatchPage& page = pageList[row];
    std::vector<std::uint8_t> bitonal = std::move(page.bitonal);
    std::vector<std::uint8_t> map = std::move(page.scanOutput.map);
    BatchPage copy = page;
    page.bitonal = std::move(bitonal);
    page.scanOutput.map = std::move(map);
    return copy;
}

// Compares the swapId because the row may hold another page by now. Images already in memory win
// over the loaded state, and an incomplete state is refused.
bool PageBatch::takeStepPage(PageStepFiles& files)
{
    if (files.row < 0 || files.row >= size() || pageList[files.row].swapId != files.swapId)
        return false;
    BatchPage& page = pageList[files.row];
    if (holdsImages(page)) return true;
    if (!isWholePageState(files.loaded)) return false;
    installState(page, std::move(files.loaded));
    return true;
}

void PageBatch::commitStepEvictions(PageStepFiles& files)
{
    // Failures are reported first, since commitWrittenStates empties the list.
    for (const PageStepFiles::Eviction& eviction : files.evictions) {
        if (!eviction.written && eviction.row < size() &&
            pageList[eviction.row].swapId == eviction.swapId)
            emit pageNotSwappedOut(eviction.row, eviction.writeError);
    }
    commitWrittenStates(files);
    evictPages(files.row, false);
}

void PageBatch::commitWrittenStates(PageStepFiles& files)
{
    for (const PageStepFiles::Eviction& eviction : files.evictions) {
        if (!eviction.written) continue;
        // A QImage's cacheKey changes when its pixels are modified, so equal keys mean the written
        // file still matches the page. A page that was moved to another row also counts as
        // changed, and its pending file is removed.
        const bool unchanged =
            eviction.row < size() && pageList[eviction.row].swapId == eviction.swapId &&
            pageList[eviction.row].resident &&
            pageList[eviction.row].original.cacheKey() == eviction.originalKey &&
            pageList[eviction.row].bitonalImage.cacheKey() == eviction.bitonalKey;
        if (!unchanged)
            store->removePendingState(eviction.swapId);
        else if (store->commitPendingState(eviction.swapId))
            pageList[eviction.row].dirty = false;
    }
    files.evictions.clear();
}

void PageBatch::commitStepEdit(PageStepFiles& files)
{
    if (files.row < 0 || files.row >= size() || pageList[files.row].swapId != files.swapId) {
        dropStep(files);
        return;
    }
    BatchPage& page = pageList[files.row];
    // An undo entry joins the stack only when its file was written; otherwise undo would point at
    // nothing.
    if (files.undoWritten) page.undoStack.append(files.undo);
    files.undoWritten = false;
    trimUndo(page, &files.obsolete);
    if (files.stateWritten) {
        // An original replaced since the write makes the pending state outdated, so it is removed
        // and the page stays dirty.
        if (page.resident && page.original.cacheKey() == files.stateKey &&
            store->commitPendingState(files.swapId))
            page.dirty = false;
        else
            store->removePendingState(files.swapId);
        files.stateWritten = false;
    }
    emit pageChanged(files.row);
}

// Removes the files the step managed to write and clears their flags, so a second call, or a
// commit after it, finds nothing left to handle.
void PageBatch::dropStep(PageStepFiles& files)
{
    if (files.undoWritten) store->removeUndo(files.swapId, files.undo.version);
    if (files.stateWritten) store->removePendingState(files.swapId);
    for (const PageStepFiles::Eviction& eviction : files.evictions)
        if (eviction.written) store->removePendingState(eviction.swapId);
    files.undoWritten = false;
    files.stateWritten = false;
    files.evictions.clear();
}

void PageBatch::holdPageWrites(bool hold)
{
    // The command's steps write the pending state files the checkpoint's write may be writing.
    if (hold) finishCheckpoint();
    // While this is set, checkpoint() writes no pages and only keeps a manifest for a step to
    // take.
    pageWritesHeld = hold;
    // A manifest no step took is made again, with the pages' state then.
    if (!hold && heldManifest) {
        heldManifest.reset();
        autosave.start();
    }
}

}  // namespace Tessivo
