// The job body of BatchWorker: takes the queue, runs each file through a BatchJob, hands
// every file back to the registries with its outcome, reports, and restarts itself when
// files were queued meanwhile.
#include "app/intake/watch/batch_worker.h"

#include "app/intake/watch/batch_job.h"
#include "app/intake/watch/intake_file_registry.h"
#include "core/pipeline/qt/page_failure_text.h"

#include <QElapsedTimer>
#include <QMutexLocker>

#include <exception>
#include <memory>

namespace Tessivo {

void BatchWorker::runQueuedJob(const WatchFolderSettings& settings)
{
    processQueueAsync(settings, 300);
}

// Takes the whole queue in one swap; files queued from then on stay in queue_ for the restart at
// the end. Each file taken must pass through finishFile, whatever becomes of it: a key left in
// flight is refused by reserveIntakeFile in later passes.
void BatchWorker::processQueueAsync(WatchFolderSettings settings, int defaultDpi)
{
    QElapsedTimer jobTimer;
    jobTimer.start();
    QList<BatchQueueItem> items;
    {
        QMutexLocker lock(&mutex_);
        items.swap(queue_);
    }
    emit jobStarted(int(items.size()));

    std::unique_ptr<BatchJob> job;
    try {
        job = std::make_unique<BatchJob>(
            settings, defaultDpi, cancelRequested_,
            [this](int threshold) { emit liveThresholdComputed(threshold); });
    } catch (const std::exception& error) {
        // Not even one engine thread started: told once for the job, whose files all go back
        // below without a failure of their own.
        emit watchFolderWarning(engineNotStartedText(
            error.what(), QStringLiteral("switch Watch off and on to process the %1 file(s) left "
                                         "waiting")
                              .arg(items.size())));
    }

    int completedPages = 0;
    bool changedMeanwhile = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        BatchQueueItem& item = items[i];
        // A cancel seen before file 3 of 5 hands back files 3 to 5 unremembered and without a
        // jobProgress.
        if (cancelRequested_) {
            for (qsizetype rest = i; rest < items.size(); ++rest) finishFile(items[rest], false);
            break;
        }

        BatchFileResult result;
        // Stands when no BatchJob could be built: each file is then marked failed and goes back
        // unremembered, still with its jobProgress.
        result.outcome = BatchFileOutcome::pageNotStored;
        if (job) result = job->processFile(item);

        bool remember = false;
        bool written = false;
        // `remember` decides whether this version is skipped from now on. An incomplete,
        // undecodable or refused file is remembered although it failed, so it is not tried again
        // until its signature changes; a replaced file, or one whose page was not prepared or
        // stored, stays open to a later pass.
        switch (result.outcome) {
            case BatchFileOutcome::replaced:
                item.failed = true;
                break;
            case BatchFileOutcome::incomplete:
            case BatchFileOutcome::undecodable:
            case BatchFileOutcome::pageRefused:
                item.failed = true;
                remember = !cancelRequested_;
                break;
            case BatchFileOutcome::pageNotPrepared:
            case BatchFileOutcome::pageNotStored:
                item.failed = true;
                break;
            case BatchFileOutcome::noPageKept:
                item.done = true;
                item.elapsedMs = result.elapsedMs;
                remember = !cancelRequested_;
                break;
            case BatchFileOutcome::written:
            case BatchFileOutcome::notWritten:
                written = result.outcome == BatchFileOutcome::written && !item.failed &&
                          !cancelRequested_;
                item.done = written;
                item.failed = !written;
                item.elapsedMs = result.elapsedMs;
                remember = written;
                if (!written && !cancelRequested_ && !result.error.isEmpty())
                    emit jobFileNotWritten(item.fileName, result.error);
                break;
        }
        if (!result.failure.isEmpty()) emit jobFileFailed(item.fileName, result.failure);
        if (written && !result.warning.isEmpty()) emit watchFolderWarning(result.warning);
        for (const QString& unread : result.unreadPages) emit jobFileFailed(item.fileName, unread);
        // While the file was in flight, passes skipped it whatever its signature, so a change made
        // during processing shows only in the comparison after this call.
        finishFile(item, remember);
        // Out of flight now, so a change from here on starts a pass of its own.
        if (intakeFileSignature(item.path) != item.signature) changedMeanwhile = true;
        if (written) {
            completedPages += result.pageCount;
            if (!result.thumbnail.isNull())
                emit jobPageProcessed(item.fileName, 0, result.thumbnail, item.elapsedMs);
        }
        emit jobProgress(int(i + 1), int(items.size()), item.fileName);
    }

    const double seconds = double(jobTimer.elapsed()) / 1000.0;
    const double pagesPerSecond = seconds > 0 ? completedPages / seconds : 0.0;
    QList<BatchQueueItem> dropped;
    bool restart = false;
    int style = 0;
    {
        // Clearing running_ and looking at the queue must share one lock: a file queued earlier is
        // seen here and restarts the job, one queued later finds running_ false. The style comes
        // from the present settings_, not from this job's copy.
        QMutexLocker lock(&mutex_);
        running_ = false;
        if (cancelRequested_) dropped.swap(queue_);
        restart = !queue_.isEmpty() && !cancelRequested_;
        style = settings_.style;
    }
    releaseIntakeFiles(dropped);
    emit jobFinished(completedPages, seconds, pagesPerSecond);
    if (changedMeanwhile && !cancelRequested_) requestPass();
    if (restart) {
        // Queued because this runs on a pool thread, while startProcessing belongs to the thread
        // that owns the worker.
        QMetaObject::invokeMethod(
            this, [this, style] { restartProcessing(style); }, Qt::QueuedConnection);
    }
    // The job was given cancelRequested_ and a callback that captures this, so it must be gone
    // before the function returns and the worker can be destroyed.
    job.reset();
}

}  // namespace Tessivo
