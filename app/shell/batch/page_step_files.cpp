/*
 * Carries page planes between memory and files, working on copies taken at planning time. New
 * state goes to a pending path and the file it replaces is given a second name, collected in
 * `obsolete` for later removal. The flags and image keys set along the way record which writes
 * succeeded and for which pixels.
 */
#include "app/shell/batch/page_step_files.h"

#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"

#include <QFile>

#include <utility>

namespace Tessivo {

void PageStepFiles::planPageWrite(int row, const BatchPage& page, const PageSwapStore& store)
{
    // Copies: the page stays whole on the GUI thread until its state is in place.
    evictions.push_back({row, page.swapId, store.pendingStatePath(page.swapId),
                         store.statePath(page.swapId), store.retiredStatePath(page.swapId),
                         page.original.cacheKey(), page.bitonalImage.cacheKey(), page.original,
                         page.scanOutput.map, page.bitonal});
}

bool PageStepFiles::readPage(BatchPage& page)
{
    if (statePath.isEmpty()) return true;
    SwapPageState state;
    // Checked before anything is assigned, so a failed load or mismatched planes leave both
    // `loaded` and `page` as they were.
    if (!PageSwapStore::loadPageStateFile(statePath, state) || !isWholePageState(state))
        return false;
    loaded = std::move(state);
    // QImage shares its pixels, so this copies no plane; the map and 1-bit bytes stay in `loaded`
    // alone.
    page.original = loaded.gray;
    page.bitonalImage = loaded.bitonalImage;
    page.scanOutput.width = loaded.gray.width();
    page.scanOutput.height = loaded.gray.height();
    return true;
}

bool PageStepFiles::writeUndo(const QImage& before)
{
    undoWritten = writeRawGray(undoPath, before);
    if (undoWritten) undo.originalSize = before.size();
    return undoWritten;
}

bool PageStepFiles::writeState(const QImage& gray, const std::vector<std::uint8_t>& map,
                               const std::vector<std::uint8_t>& bitonal)
{
    stateWritten = PageSwapStore::writePageStateFile(pendingPath, gray, map, bitonal);
    stateKey = gray.cacheKey();
    // The second name is linked only after a successful write, so a failed one adds nothing to
    // `obsolete`.
    if (stateWritten && PageSwapStore::linkRetiredState(replacedPath, retiredPath))
        obsolete.append(retiredPath);
    return stateWritten;
}

void PageStepFiles::writeEvictions()
{
    for (Eviction& eviction : evictions) {
        eviction.written =
            PageSwapStore::writePageStateFile(eviction.pendingPath, eviction.original, eviction.map,
                                              eviction.bitonal, &eviction.writeError);
        if (eviction.written &&
            PageSwapStore::linkRetiredState(eviction.statePath, eviction.retiredPath))
            obsolete.append(eviction.retiredPath);
        // Released inside the loop, whether or not the write succeeded, so that memory falls page
        // by page. Swapping with an empty vector gives the storage back, where clear() would keep
        // the capacity.
        eviction.original = QImage();
        std::vector<std::uint8_t>().swap(eviction.map);
        std::vector<std::uint8_t>().swap(eviction.bitonal);
    }
}

void PageStepFiles::writeManifest()
{
    if (manifestPath.isEmpty()) return;
    PageSwapStore::writeRecoveryManifestFile(manifestPath, manifest.pages, manifest.splitDocPrefix,
                                             manifest.activePageIndex);
    // An empty path means nothing waits, so a second call writes nothing.
    manifestPath.clear();
}

void PageStepFiles::removeFiles(const QStringList& paths)
{
    for (const QString& path : paths) QFile::remove(path);
}

bool isWholePageState(const SwapPageState& state)
{
    if (state.gray.isNull() || state.bitonalImage.isNull()) return false;
    // Widened before multiplying: 50000 x 50000 is 2.5 billion, past the range of a 32-bit int.
    const auto pixels = static_cast<size_t>(qint64{state.gray.width()} * state.gray.height());
    return pixels > 0 && state.scanMap.size() == pixels && state.bitonal.size() == pixels;
}

}  // namespace Tessivo
