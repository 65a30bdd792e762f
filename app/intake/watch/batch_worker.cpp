#include "app/intake/watch/batch_worker.h"

#include "app/intake/watch/intake_file_completeness.h"
#include "app/intake/watch/intake_file_registry.h"
#include "app/intake/watch/watch_folder_ledger.h"
#include "platform/file_lock/file_writer_probe.h"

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

// A file that this program wrote into an intake folder that is also the output folder.
bool looksLikeOwnOutput(const QFileInfo& file, const QString& outputFolder)
{
    if (outputFolder.isEmpty()) return false;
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
}

BatchWorker::~BatchWorker()
{
    stop();
    QFuture<void> running;
    {
        QMutexLocker lock(&mutex_);
        running = job_;
    }
    if (running.isValid()) running.waitForFinished();
}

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

void BatchWorker::requestPass()
{
    QMetaObject::invokeMethod(this, &BatchWorker::scanWatchFolder, Qt::QueuedConnection);
}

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
    return QDateTime::currentMSecsSinceEpoch() - modifiedMs >= timers_.cutShortMs;
}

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
    const QString outputFolder = settings.outputFolder.isEmpty()
                                     ? QString()
                                     : QDir::cleanPath(QDir(settings.outputFolder).absolutePath());
    const QString stateFolder = watchStateFolder(outputFolder);
    // Finished by another process sharing the output folder, or by an earlier run.
    const QHash<QString, qint64> finishedBefore = readFinishedLedger(stateFolder);

    bool notReady = false;
    QList<BatchQueueItem> found;
    unchangedFiles_.beginPass();
    for (const QFileInfo& listed : listing) {
        if (looksLikeOwnOutput(listed, outputFolder)) continue;
        const QString path = QDir::cleanPath(listed.absoluteFilePath());
        const QString key = intakeFileKey(path);
        const qint64 listedSignature = intakeFileSignature(listed);
        if (isIntakeFileTaken(key, listedSignature) ||
            finishedBefore.value(key, -1) == listedSignature)
            continue;
        if (!fileReady(path, key, listed.size(), listed.lastModified().toMSecsSinceEpoch())) {
            notReady = true;
            continue;
        }
        const QFileInfo fresh(path);
        const qint64 signature = intakeFileSignature(fresh);
        if (signature == -1 || fresh.isSymLink()) continue;
        const IntakeClaimResult claim = claimIntakeFile(key, signature, stateFolder);
        if (claim == IntakeClaimResult::heldElsewhere) notReady = true;  // until it is done
        if (claim != IntakeClaimResult::claimed) continue;

        BatchQueueItem item;
        item.path = path;
        item.fileName = fresh.fileName();
        item.signature = signature;
        found.append(item);
    }

    // A process that finished a file between the first reading and the claim wrote it down
    // before it let the claim go.
    const QHash<QString, qint64> finished =
        found.isEmpty() ? QHash<QString, qint64>() : readFinishedLedger(stateFolder);
    for (qsizetype i = 0; i < found.size();) {
        const QString key = intakeFileKey(found[i].path);
        if (finished.value(key, -1) == found[i].signature) {
            settleIntakeFile(key, found[i].signature);
            found.removeAt(i);
            continue;
        }
        watchIntakeFile(found[i].path);
        emit watchFolderFileDetected(found[i].path);
        ++i;
    }

    if (notReady && !rescanPending_) {
        rescanPending_ = true;
        QTimer::singleShot(timers_.rescanMs, this, &BatchWorker::runPendingRescan);
    }
    if (found.isEmpty()) return;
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
    if (running_ || queue_.isEmpty()) return;
    running_ = true;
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

void BatchWorker::finishFile(BatchQueueItem& item, bool remember)
{
    finishIntakeFile(intakeFileKey(item.path), remember ? item.signature : -1);
}

}  // namespace Tessivo
