// WatchFolderFeature: the window's control of the watch folder (hot folder) worker: its
// configuration dialog (CommandId::ConfigureWatchFolder), the toolbar's watch button
// (CommandId::ToggleWatchFolder), the worker's progress in the status bar and the report of
// each finished job with the reasons its files failed. Builds on the batch worker of the
// intake layer, whose jobs run on the global thread pool. Made by the desktop's assembly;
// GUI thread only.
#pragma once

#include <QObject>
#include <QStringList>

namespace Tessivo {

class BatchWorker;
class WindowServices;

class WatchFolderFeature : public QObject {
public:
    // Binds the feature's commands in `window`'s bindings and follows `worker`'s signals;
    // `window` and `worker` (not owned) outlive the feature.
    WatchFolderFeature(WindowServices& window, BatchWorker& worker);

    // Asks for the watch folder's settings; accepted ones the worker takes replace its own.
    void configure();
    // The watch button switched monitoring on (asking for settings first when the worker has
    // no intake folder; cancelled, the button goes off again) or off.
    void toggle();
    // A job ended: `totalCompleted` pages in `totalSeconds` s at `avgPagesPerSec`, shown in
    // the status bar for 6 s, or until replaced with the reasons of its failed files.
    void reportFinishedJob(int totalCompleted, double totalSeconds, double avgPagesPerSec);

private:
    void followWorker();

    WindowServices& window;
    BatchWorker& worker;
    // Why each failed file of the running job failed ("Not written: <file>: <reason>", or the
    // sentence naming a page that could not be prepared or was refused), for its report.
    QStringList failures;
};

}  // namespace Tessivo
