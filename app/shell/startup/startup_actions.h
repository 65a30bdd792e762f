// What main does once the main window exists: shows it, and runs the deferred start-up
// actions from single-shot timers inside the event loop (40, 250 and 350 ms after start).
#pragma once

#include "app/shell/startup/startup_options.h"

#include <functional>

class QCoreApplication;
class QObject;
class QWidget;

namespace Tessivo {

class MainWindow;

struct StartupActions {
    // deferredStartupImport; calls its argument once the import has ended.
    std::function<void(std::function<void()> done)> startupImport;
    std::function<void()> recoveryCheck;  // MainWindow::offerCrashRecovery
    std::function<void()> uiSnapshot;     // captureUiSnapshot
};

// With a snapshot path: a plain show, nothing read from the settings store. Otherwise the
// geometry stored in "window/geometry" (when not empty) is restored and the window is shown
// maximized unless "window/maximized" (default true) is false. A window without a restored
// geometry (and every snapshot window) first takes fittedWindowSize of its own size on its
// screen, centred there (window_fit.h).
void showStartupWindow(QWidget& window, const StartupOptions& options);

// Single-shot timers with `context` (the main window) as their context object:
// startupImport at 40 ms when there are start-up files or a split preview, and then no
// recovery offer; otherwise recoveryCheck at 250 ms unless a snapshot is asked for;
// uiSnapshot at 350 ms with a snapshot path, or when startupImport ends if it is still
// running then.
void scheduleStartupActions(QObject* context, const StartupOptions& options,
                            const StartupActions& actions);

// Imports `startupFiles` (when any) in their order, a folder as its document files
// (documentFilesInFolder: name order, no subfolders), as the window's task; once it has
// ended, with `splitPreview` and at least one page in the batch, checks the split-curtain
// view action, then calls `done` (may be empty). `window` must outlive the import.
void deferredStartupImport(MainWindow& window, const QStringList& startupFiles, bool splitPreview,
                           std::function<void()> done = {});

// Saves the whole window, its layouts following the texts set just before, as a PNG image at
// `snapshotPath` after the outputs' replacement rule (core/writers/qt/output_file_qt.h), then
// ends `app`'s event loop without closing the window (no close questions, no stored
// geometry): exit code 0, or 1 when the image was not saved, with "[ERROR] UI snapshot not
// saved: <file and reason>" on standard error.
void captureUiSnapshot(QWidget& window, QCoreApplication& app, const QString& snapshotPath);

}  // namespace Tessivo
