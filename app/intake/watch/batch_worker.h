// BatchWorker: the desktop program's watch-folder automation. It watches one intake folder,
// queues every supported file that is new or changed and completely written, and runs one
// background job at a time (batch_job.h) that turns the queued files into 1-bit PDF/A
// and/or G4 TIFF files, with optional JSON and CSV sidecars, in an output folder. It never
// moves, renames or deletes intake files; what it has processed is remembered in
// registries shared by every worker of the process (intake_file_registry.h), so that no
// file is processed twice at once.
//
// Intake: a pass over the folder (scanWatchFolder) runs 300 ms after each folder
// notification and each change of a file it took (a file written in two sessions changes
// in place, which its folder does not report), after a new configuration, after a job in
// which a file changed while it was processed, and every 500 ms while a file is not ready
// or another process works on it. Only regular files of the folder itself are taken,
// never symbolic links. A file is ready once it is not empty, no process has it open for
// writing (where the file system cannot tell, file_writer_probe.h: once its size and
// modification time stayed the same across two passes 500 ms apart), and it is not cut
// short (intake_file_completeness.h) or was last modified a minute ago or more. A pass skips
// files of the output folder that look like outputs ("_1bit" in the base name, .pdf or .tif).
//
// Processes sharing an output folder claim each file there and write its finished version
// to a ledger that outlives them (watch_folder_ledger.h): a file is processed by one
// process at a time, and a finished file is not taken again, after a restart either, until
// its signature changes. That state is read and locked off the GUI thread: a pass lists
// and judges the folder on the GUI thread, then claims the ready files on the worker's
// state thread (intake_claims.h) and queues them back on the GUI thread. State files that
// cannot be used, files written although they look cut short and names that are not UTF-8
// are reported (watchFolderWarning).
//
// Threads: everything public runs on the GUI thread that owns the worker. Each job runs on
// Qt's global thread pool with a copy of the settings and reports through the signals
// marked "job" below, which reach receivers in other threads as queued calls. Files queued
// while a job runs wait for it to end; it then starts the next job itself.
//
// Used by the desktop main window, which owns one worker as a QObject child.
#pragma once

#include "app/intake/watch/batch_queue_item.h"
#include "app/intake/watch/unchanged_file_tracker.h"
#include "app/intake/watch/watch_folder_settings.h"
#include "app/intake/watch/watch_folder_timers.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>

class QFileSystemWatcher;

namespace Tessivo {

class BatchWorker : public QObject {
    Q_OBJECT

public:
    // Idle: nothing watched, watching off, no job.
    explicit BatchWorker(QObject* parent = nullptr);
    // stop(), then waits for a running job, which drops its current file (its partial
    // outputs removed) and hands every file back unremembered, and for the claims of a pass,
    // whose files go back unqueued.
    ~BatchWorker() override;

    // Takes new settings: false, changing nothing, when the intake or output folder is empty
    // or the intake folder does not exist. Creates a missing output folder (a failure shows
    // later as failed writes), watches the new intake folder instead of the old one and,
    // when watching, makes a pass at once. A running job keeps the settings it started with.
    bool configureWatchFolder(const WatchFolderSettings& settings);
    WatchFolderSettings watchFolderSettings() const;

    // Monitoring on or off. Switching on does nothing by itself: the owner then calls
    // scanWatchFolder. Off makes notifications and rescans do nothing; it neither stops a
    // running job nor empties the queue.
    void setWatching(bool on) { watching_ = on; }
    bool watching() const { return watching_; }

    // One pass over the intake folder (not its subfolders), oldest file first: puts the
    // ready files that are neither in flight nor finished in their present version in
    // flight and returns; once they are claimed off this thread, queues them, emits
    // watchFolderFileDetected for each and watchFolderStatus once, and starts a job. Does
    // nothing while not watching.
    void scanWatchFolder();

    // Whether files of a pass are still being claimed off this thread: they are queued and
    // detected once that is done.
    bool passInProgress() const { return claimStepsPending_ > 0; }

    // Starts a job with the current settings, binarised in `style` (the settings' style
    // values), unless one is running or the queue is empty. The second argument is not used.
    void startProcessing(int style, int);

    // Cancels: empties the queue and hands its files back unremembered, and makes the
    // running job stop at its next check. Does not wait.
    void stop();

signals:
    // job: the job took `totalFiles` files from the queue.
    void jobStarted(int totalFiles);
    // job: after each file handled (written, failed, or without any kept page);
    // completedCount is the file's 1-based position in the job.
    void jobProgress(int completedCount, int totalCount, const QString& currentFileName);
    // job: for a file whose pages were kept but whose outputs were not written, before its
    // jobProgress; `reason` is the writer's text, naming the file and the system's reason
    // ("No space left on device", "Permission denied"). Not for a cancelled job.
    void jobFileNotWritten(const QString& fileName, const QString& reason);
    // job: after each file written, with its first kept page in grey within 110 x 145;
    // pageIndex is always 0.
    void jobPageProcessed(const QString& fileName, int pageIndex, const QImage& previewImage,
                          double elapsedMs);
    // job: a file failed for a reason the user can act on (a page that could not be
    // prepared, or one above the decoder's pixel budget, or a step that threw: its page or
    // file and the exception's text), or a page of it was kept without its text because it could
    // not be read: one sentence naming the page, the file and the reason, for each such page.
    // Emitted before that file's jobProgress.
    void jobFileFailed(const QString& fileName, const QString& reason);
    // job: at its end; pages written in the files that succeeded, seconds, and pages per
    // second (0 when no time could be measured).
    void jobFinished(int totalCompleted, double totalSeconds, double avgPagesPerSec);
    // job: the medium threshold of every page binarised.
    void liveThresholdComputed(int threshold);
    // GUI thread or job: something the user can act on that fails no file, one sentence
    // naming the file, the reason and the remedy: a state file of the output folder that is
    // refused, too large or cannot be read or written (finished files are then processed
    // again after a restart), a file written as it was although it looks cut short, a file
    // whose name is not UTF-8 (not taken), a job whose engine could not start (once, before
    // its first jobProgress: engineNotStartedText; its files go back untouched). A problem of
    // a folder or a name is told once per configuration; one of a file in a job, before that
    // file's jobProgress.
    void watchFolderWarning(const QString& message);
    // GUI thread: a file was queued.
    void watchFolderFileDetected(const QString& filePath);
    // GUI thread: "Watch folder queued %1 new document file(s)...", once per pass that
    // queued files.
    void watchFolderStatus(const QString& message);

private slots:
    void onDirectoryChanged(const QString& path);
    void onIntakeFileChanged(const QString& path);

private:
    void processQueueAsync(WatchFolderSettings settings, int defaultDpi);
    void finishFile(BatchQueueItem& item, bool remember);
    void runQueuedJob(const WatchFolderSettings& settings);
    void runPendingRescan();
    void restartProcessing(int style);
    bool fileReady(const QString& path, const QString& key, qint64 size, qint64 modifiedMs);
    void watchIntakeFile(const QString& path);
    void queueClaimedFiles();
    void warnOnce(const QString& message);
    void reportUnreadableNames(const QString& inputFolder);
    // From any thread: a pass over the folder on the worker's thread.
    void requestPass();

    QList<BatchQueueItem> queue_;
    mutable QMutex mutex_;  // guards queue_, running_, settings_, job_ and the claims' hand-over
    QFuture<void> job_;
    bool running_ = false;
    std::atomic_bool cancelRequested_{false};  // read by the job without the lock
    QFileSystemWatcher* watcher_ = nullptr;
    WatchFolderSettings settings_;
    // Claims of the passes, one at a time, in pass order; what they claimed waits here,
    // under mutex_, until the GUI thread queues it.
    QThreadPool statePool_;
    QList<BatchQueueItem> claimedFiles_;
    QStringList claimProblems_;
    bool claimedHeldElsewhere_ = false;
    // GUI thread only:
    bool watching_ = false;
    bool rescanPending_ = false;
    int claimStepsPending_ = 0;
    UnchangedFileTracker unchangedFiles_;
    QSet<QString> warned_;  // problems told since the last configuration
    const WatchFolderTimers timers_;
};

}  // namespace Tessivo
