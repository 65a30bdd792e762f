// A watch on the swap store's page files: told of each state, undo and pristine file that
// PageSwapStore and the raw grey functions open, and of each JPEG original written, on the
// thread that opens it. A seam for tests, which check on which thread a page command reads
// and writes its pages; nothing is told while no watcher is set. Used by the swap store's sources.
#pragma once

#include <QString>

namespace Tessivo {

enum class SwapFileAccess { Read, Write };

// Called on the thread that opens the file, before it opens it; from any thread, so it must
// be safe to call from several at once. Throws nothing.
using SwapFileWatcher = void (*)(const QString& path, SwapFileAccess access);

// Sets the watcher; null: none. Any thread; a call in progress may still reach the one
// replaced.
void setSwapFileWatcher(SwapFileWatcher watcher);

// Tells the watcher, when one is set, that `path` is opened for `access`. Any thread.
void noteSwapFileAccess(const QString& path, SwapFileAccess access);

}  // namespace Tessivo
