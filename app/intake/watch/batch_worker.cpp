/*
 * Finds new documents in a watched folder, claims them and starts the job that processes them.
 * Notifications, timers and requestPass lead to scanWatchFolder, which reserves the ready files
 * and passes them to a one-thread pool for claiming. The result returns by a queued call to
 * queueClaimedFiles, which fills queue_ and calls startProcessing. Settings, queue, claim results
 * and the job's future cross threads and are guarded by mutex_. At the end finishFile closes the
 * reservation and notes the file in the ledger.
 */
#include "app/intake/watch/batch_worker.h"

#include "app/intake/watch/intake_claims.h"
#include "app/intake/watch/intake_file_registry.h"
#include "app/intake/watch/watch_folder_ledger.h"
#include "core/imaging/qt/decoder/intake_file_completeness.h"
#include "platform/file_lock/file_writer_probe.h"
#include "platform/file_lock/folder_names.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMutexLocker>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>
#include <string>
#include <vector>

namespace Tessivo {
namespace {

const QStringList& intakeNameFilters()
{
    static const QStringList filters{QStringLiteral("*.png"),  QStringLiteral("*.jpg"),
                                     QStringLiteral("*.jpeg"), QStringLiteral("*.tif"),
                                     QStringLiteral("*.tiff"), QStringLiteral("*.bmp"),
                                     QStringLiteral("*.pdf")};
    return filters;
}

// The name filters' test on a name as the file system holds it.
bool hasIntakeExtension(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    for (const char* extension : {".png", ".jpg", ".jpeg", ".tif", ".tiff", ".bmp", ".pdf"}) {
        if (lower.endsWith(extension) && lower.size() > qsizetype(std::strlen(extension)))
            return true;
    }
    return false;
}

// A file that this program wrote into an intake folder that is also the output folder.
bool looksLikeOwnOutput(const QFileInfo& file, const QString& outputFolder)
{
    if (outputFolder.isEmpty()) return false;
    // The name alone is not enough: scan_1bit.pdf is still taken in when the folders differ. In a
    // shared folder it would otherwise be processed again, and its output after it.
    if (QDir::cleanPath(file.absolutePath()).compare(outputFolder, Qt::CaseInsensitive) != 0)
        return false;
    const QString name = file.fileName();
    return file.completeBaseName().contains(QStringLiteral("_1bit"), Qt::CaseInsensitive) &&
           (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ||
            name.endsWith(QStringLiteral(".tif"), Qt::CaseInsensitive));
}

}  // namespace

BatchWorker::BatchWorker(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), timers_(watchFolderTimers())
{
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this,
            &BatchWorker::onDirectoryChanged);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &BatchWorker::onIntakeFileChanged);
    // One claiming step at a time keeps the passes' files in pass order.
    statePool_.setMaxThreadCount(1);
}

// The order matters. stop() asks the job to end, and the wait happens outside mutex_, because the
// job takes that lock itself. Only after the claiming pool is drained can claimedFiles_ no longer
// grow, so what is left there is released last; the queued call that would have fetched it does
// not run on a destroyed object.
BatchWorker::~BatchWorker()
{
    stop();
    QFuture<void> running;
    {
        QMutexLocker lock(&mutex_);
        running = job_;
    }
    if (running.isValid()) running.waitForFinished();
    statePool_.waitForDone();
    QList<BatchQueueItem> unqueued;
    {
        QMutexLocker lock(&mutex_);
        unqueued.swap(claimedFiles_);
    }
    releaseIntakeFiles(unqueued);
}

// When the check fails, the former settings stay in force, as nothing was touched yet. Otherwise
// the old folder and its single files leave the watcher before the new folder joins, and clearing
// warned_ lets a problem be reported again under the new settings.
bool BatchWorker::configureWatchFolder(const WatchFolderSettings& settings)
{
    if (settings.inputFolder.isEmpty() || settings.outputFolder.isEmpty() ||
        !QDir(settings.inputFolder).exists())
        return false;
    QDir(settings.outputFolder).mkpath(QStringLiteral("."));
    {
        QMutexLocker lock(&mutex_);
        if (!settings_.inputFolder.isEmpty()) watcher_->removePath(settings_.inputFolder);
        if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
        settings_ = settings;
        watcher_->addPath(settings_.inputFolder);
    }
    warned_.clear();
    if (watching_) scanWatchFolder();
    return true;
}

WatchFolderSettings BatchWorker::watchFolderSettings() const
{
    QMutexLocker lock(&mutex_);
    return settings_;
}

void BatchWorker::onDirectoryChanged(const QString& path)
{
    const WatchFolderSettings settings = watchFolderSettings();
    if (!watching_ || settings.inputFolder.isEmpty()) return;
    if (QDir::cleanPath(path).compare(QDir::cleanPath(settings.inputFolder), Qt::CaseInsensitive) !=
        0)
        return;
    // Each notification starts a timer of its own, so a burst leads to several passes; files taken
    // by the first are skipped by the later ones.
    QTimer::singleShot(timers_.notificationMs, this, &BatchWorker::scanWatchFolder);
}

void BatchWorker::onIntakeFileChanged(const QString& path)
{
    if (!watching_) return;
    // A file changed in place (a second writing session) tells its folder nothing.
    QTimer::singleShot(timers_.notificationMs, this, &BatchWorker::scanWatchFolder);
    if (!QFileInfo::exists(path)) watcher_->removePath(path);
}

void BatchWorker::watchIntakeFile(const QString& path)
{
    if (!watcher_->files().contains(path)) watcher_->addPath(path);
}

// Queued, so that a call from another thread runs the pass later in this object's thread, where
// the watcher and the timers live.
void BatchWorker::requestPass()
{
    QMetaObject::invokeMethod(this, &BatchWorker::scanWatchFolder, Qt::QueuedConnection);
}

// A file must hold at least one byte, have no writer and not look cut short. Where the probe
// cannot tell, size and date unchanged for rescanMs count as closed. False only postpones the
// file: the pass then arranges a rescan.
bool BatchWorker::fileReady(const QString& path, const QString& key, qint64 size, qint64 modifiedMs)
{
    if (size < 1) return false;
    bool closed = false;
    switch (TessivoCore::probe_file_writers(QFile::encodeName(path).toStdString())) {
        case TessivoCore::WriterProbe::none:
            closed = true;
            break;
        case TessivoCore::WriterProbe::writing:
        case TessivoCore::WriterProbe::unreadable:
            return false;
        case TessivoCore::WriterProbe::unknown:
            closed = unchangedFiles_.unchangedFor(
                key, size, modifiedMs, QDeadlineTimer::current().deadline(), timers_.rescanMs);
            break;
    }
    // A writer may close the file between two sessions: a file cut short waits, and is
    // taken as it is only once it has not changed for a while (a damaged file); a later
    // change takes it again.
    if (!closed || intakeFileLooksComplete(path)) return closed;
    // Were cutShortMs 60000, a file changed 45 seconds ago would wait and one changed 60 seconds
    // ago would be taken.
    return QDateTime::currentMSecsSinceEpoch() - modifiedMs >= timers_.cutShortMs;
}

// Messages are compared by their whole text, so a problem met on every pass is reported once, but
// the same file with another reason is reported anew.
void BatchWorker::warnOnce(const QString& message)
{
    if (warned_.contains(message)) return;
    warned_.insert(message);
    emit watchFolderWarning(message);
}

void BatchWorker::reportUnreadableNames(const QString& inputFolder)
{
    // Qt lists no file whose name is not UTF-8: without this, such a file would wait in
    // the folder for ever without a word.
    std::vector<std::string> names;
    TessivoCore::list_regular_file_names(QFile::encodeName(inputFolder).toStdString(), names);
    for (const std::string& native : names) {
        const QByteArray name = QByteArray::fromStdString(native);
        // Bytes that are not UTF-8 decode to replacement characters, so encoding the result again
        // gives other bytes than the name had. A name that survives this round trip needs no
        // warning.
        if (name.startsWith('.') || !hasIntakeExtension(name) ||
            QString::fromUtf8(name).toUtf8() == name)
            continue;
        warnOnce(QStringLiteral("%1/%2 is not processed: its name is not UTF-8 text, so the "
                                "watch folder cannot open it. Rename it.")
                     .arg(QDir::cleanPath(inputFolder), QString::fromUtf8(name)));
    }
}

// Listing and reserving happen in this object's thread, but the claim may wait up to ledgerLockMs
// for its lock, so it goes to statePool_ and notifications are not held up.
void BatchWorker::scanWatchFolder()
{
    const WatchFolderSettings settings = watchFolderSettings();
    if (!watching_ || settings.inputFolder.isEmpty()) return;

    // Only regular files of the folder itself: a link could publish a file from anywhere
    // the program may read, under the intake folder's rules.
    const QFileInfoList listing =
        QDir(settings.inputFolder)
            .entryInfoList(intakeNameFilters(), QDir::Files | QDir::NoSymLinks,
                           QDir::Time | QDir::Reversed);
    reportUnreadableNames(settings.inputFolder);
    const QString outputFolder = settings.outputFolder.isEmpty()
                                     ? QString()
                                     : QDir::cleanPath(QDir(settings.outputFolder).absolutePath());

    bool notReady = false;
    QList<IntakeCandidate> candidates;
    unchangedFiles_.beginPass();
    for (const QFileInfo& listed : listing) {
        if (looksLikeOwnOutput(listed, outputFolder)) continue;
        const QString path = QDir::cleanPath(listed.absoluteFilePath());
        const QString key = intakeFileKey(path);
        if (isIntakeFileTaken(key, intakeFileSignature(path))) continue;
        if (!fileReady(path, key, listed.size(), listed.lastModified().toMSecsSinceEpoch())) {
            notReady = true;
            continue;
        }
        // The signature is read again because the file may have changed since the test above; this
        // later value is the one reserved and carried by the item.
        const IntakeFileSignatures fresh = intakeFileSignatures(path);
        if (fresh.signature == -1 || !reserveIntakeFile(key, fresh.signature)) continue;

        IntakeCandidate candidate;
        candidate.item.path = path;
        candidate.item.fileName = listed.fileName();
        candidate.item.signature = fresh.signature;
        candidate.earlierForm = fresh.earlierForm;
        candidates.append(candidate);
    }

    // One timer serves all: ten files that are not ready cause one further pass, and the flag is
    // cleared when it starts.
    if (notReady && !rescanPending_) {
        rescanPending_ = true;
        QTimer::singleShot(timers_.rescanMs, this, &BatchWorker::runPendingRescan);
    }
    if (candidates.isEmpty()) return;
    const QString stateFolder = watchStateFolder(outputFolder);
    const int lockTimeoutMs = timers_.ledgerLockMs;
    ++claimStepsPending_;
    // The step works on copies and touches shared members only under mutex_. It appends its
    // results, since an earlier step's may not have been fetched yet.
    statePool_.start([this, stateFolder, candidates, lockTimeoutMs] {
        IntakeClaimOutcome outcome = claimIntakeFiles(stateFolder, candidates, lockTimeoutMs);
        {
            QMutexLocker lock(&mutex_);
            claimedFiles_.append(outcome.claimed);
            claimProblems_.append(outcome.problems);
            claimedHeldElsewhere_ = claimedHeldElsewhere_ || outcome.heldElsewhere;
        }
        QMetaObject::invokeMethod(this, &BatchWorker::queueClaimedFiles, Qt::QueuedConnection);
    });
}

// Two steps that finish close together post two calls; the first may take both results, and the
// second then finds nothing and returns.
void BatchWorker::queueClaimedFiles()
{
    --claimStepsPending_;
    QList<BatchQueueItem> found;
    QStringList problems;
    bool heldElsewhere = false;
    WatchFolderSettings settings;
    {
        QMutexLocker lock(&mutex_);
        found.swap(claimedFiles_);
        problems.swap(claimProblems_);
        heldElsewhere = std::exchange(claimedHeldElsewhere_, false);
        settings = settings_;
    }
    for (const QString& problem : problems) warnOnce(problem);
    // Watching may have ended while the claim was under way; the files are then given back, not
    // queued.
    if (!watching_) {
        releaseIntakeFiles(found);
        return;
    }
    // Until the other process is done with it.
    if (heldElsewhere && !rescanPending_) {
        rescanPending_ = true;
        QTimer::singleShot(timers_.rescanMs, this, &BatchWorker::runPendingRescan);
    }
    if (found.isEmpty()) return;
    for (const BatchQueueItem& item : found) {
        watchIntakeFile(item.path);
        emit watchFolderFileDetected(item.path);
    }
    {
        QMutexLocker lock(&mutex_);
        queue_.append(found);
    }
    emit watchFolderStatus(
        QStringLiteral("Watch folder queued %1 new document file(s)...").arg(found.size()));
    startProcessing(settings.style, 0);
}

void BatchWorker::runPendingRescan()
{
    rescanPending_ = false;
    scanWatchFolder();
}

void BatchWorker::startProcessing(int style, int)
{
    QMutexLocker lock(&mutex_);
    // While a job runs the call does nothing and the files stay in queue_. Test and set share one
    // lock, so two callers cannot both start a job.
    if (running_ || queue_.isEmpty()) return;
    running_ = true;
    // Cleared for the new job, or an earlier stop() would cancel it at its first check.
    cancelRequested_ = false;
    WatchFolderSettings settings = settings_;
    settings.style = style;
    // The job's first step takes mutex_, so it cannot run before job_ is stored.
    job_ = QtConcurrent::run(QThreadPool::globalInstance(),
                             [this, settings] { runQueuedJob(settings); });
}

void BatchWorker::restartProcessing(int style)
{
    startProcessing(style, 0);
}

// Does not wait for the job, which sees the flag at its next check. Files still being claimed are
// not in queue_ yet; queueClaimedFiles or the destructor deals with them.
void BatchWorker::stop()
{
    cancelRequested_ = true;
    QList<BatchQueueItem> dropped;
    {
        QMutexLocker lock(&mutex_);
        dropped.swap(queue_);
    }
    releaseIntakeFiles(dropped);
}

// Without remember, -1 takes the signature's place and the ledger is not written.
void BatchWorker::finishFile(BatchQueueItem& item, bool remember)
{
    const QString key = intakeFileKey(item.path);
    // Held until the ledger shows the file finished, so that no other process takes it.
    IntakeClaim claim = finishIntakeFile(key, remember ? item.signature : -1);
    if (!remember || claim.stateFolder().isEmpty()) return;
    QString problem;
    // A failed note is only a warning, because the file itself is already finished.
    if (!recordFinished(claim.stateFolder(), {{key, item.signature}}, timers_.ledgerLockMs,
                        problem)) {
        emit watchFolderWarning(QStringLiteral("%1 is finished, but the watch folder could not "
                                               "note it, so it will be processed again after a "
                                               "restart: %2")
                                    .arg(item.fileName, problem));
    }
}

}  // namespace Tessivo
