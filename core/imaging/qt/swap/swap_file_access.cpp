/*
 * Keeps one process-wide callback in an atomic pointer that setting swaps and reporting reads.
 */
#include "core/imaging/qt/swap/swap_file_access.h"

#include <atomic>

namespace Tessivo {

namespace {

std::atomic<SwapFileWatcher> watcherInUse{nullptr};

}  // namespace

void setSwapFileWatcher(SwapFileWatcher watcher)
{
    watcherInUse.store(watcher);
}

void noteSwapFileAccess(const QString& path, SwapFileAccess access)
{
    // Loaded once for both test and call, so a concurrent reset to null is never called.
    if (const SwapFileWatcher watcher = watcherInUse.load()) watcher(path, access);
}

}  // namespace Tessivo
