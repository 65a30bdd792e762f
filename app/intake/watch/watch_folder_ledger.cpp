/*
 * Keeps what processes watching into one output folder share: a lock file per claimed intake file
 * and one ledger of finished versions. Each operation opens the state folder afresh, and a status
 * other than success becomes one sentence in `problem`. An IntakeClaim holds its lock from take
 * until release, which needs the same folder and lock name again. recordFinished reads, merges and
 * replaces the ledger under the writer lock, while readFinishedLedger reads it without one.
 */
#include "app/intake/watch/watch_folder_ledger.h"

#include "platform/file_lock/own_folder.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <string>
#include <utility>

namespace Tessivo {
namespace {

using TessivoCore::FileLock;
using TessivoCore::OwnFolder;

const std::string kLedgerName = "finished.tsv";
const std::string kWriterLockName = "finished.lock";

std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString fromNative(const std::string& text)
{
    return QFile::decodeName(QByteArray::fromStdString(text));
}

// One sentence: what is wrong with a state file and what the user can do about it.
QString refusedProblem(const std::string& error)
{
    return QStringLiteral(
               "%1: the watch folder leaves it alone, so it cannot share its work "
               "with other programs or remember finished files over a restart. "
               "Remove it, or choose another output folder.")
        .arg(fromNative(error));
}

// Only `refused` and `too_large` have wording of their own. `ok` is never passed here, and both
// ledger readers return on `missing` before they ask for a text.
QString stateProblem(OwnFolder::Status status, const std::string& error)
{
    switch (status) {
        case OwnFolder::Status::refused:
            return refusedProblem(error);
        case OwnFolder::Status::too_large:
            return QStringLiteral(
                       "%1: the watch folder does not read it, so finished files "
                       "are processed again after a restart. Remove it.")
                .arg(fromNative(error));
        case OwnFolder::Status::ok:
        case OwnFolder::Status::missing:
        case OwnFolder::Status::failed:
            break;
    }
    return QStringLiteral("%1: the watch folder cannot remember finished files there.")
        .arg(fromNative(error));
}

bool openStateFolder(const QString& stateFolder, bool create, OwnFolder& folder, QString& problem)
{
    std::string error;
    const OwnFolder::Status status = folder.open(nativePath(stateFolder), create, error);
    if (status != OwnFolder::Status::ok) problem = stateProblem(status, error);
    return status == OwnFolder::Status::ok;
}

// Expects a folder already opened. An absent ledger counts as an empty one, so that the first
// recordFinished can create it; one that cannot be read must fail instead, or recordFinished would
// replace it with little more than the new versions.
bool readLedger(const OwnFolder& folder, QHash<QString, qint64>& finished, QString& problem)
{
    finished.clear();
    std::string bytes;
    std::string error;
    const OwnFolder::Status status =
        folder.read_file(kLedgerName, std::size_t(kMaxLedgerBytes), bytes, error);
    if (status == OwnFolder::Status::missing) return true;
    if (status != OwnFolder::Status::ok) {
        problem = stateProblem(status, error);
        return false;
    }
    const QByteArray text = QByteArray::fromStdString(bytes);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) end = text.size();
        // Trimming cannot damage a key, since the writer percent-encodes any whitespace in it.
        const QByteArray line = text.mid(start, end - start).trimmed();
        // Steps past the newline; after a last line without one, `start` lies beyond the size and
        // the loop ends.
        start = end + 1;
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0) continue;
        bool read = false;
        const qint64 signature = line.left(tab).toLongLong(&read);
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(tab + 1)));
        // A line of 42, a tab and %2Fin%2Fa.tif gives the key /in/a.tif with signature 42. If a
        // key occurs twice, the later line wins.
        if (read && !key.isEmpty()) finished.insert(key, signature);
    }
    return true;
}

}  // namespace

QString watchStateFolder(const QString& outputFolder)
{
    if (outputFolder.isEmpty()) return {};
    // Made absolute and clean, so that different spellings of one folder give the same path: from
    // /home/u, both `out` and `x/../out` give /home/u/out/.tessivo-watch.
    return QDir::cleanPath(QDir(outputFolder).absoluteFilePath(QStringLiteral(".tessivo-watch")));
}

IntakeClaim& IntakeClaim::operator=(IntakeClaim&& other) noexcept
{
    if (this != &other) {
        // The old claim goes first, because release() finds its lock file through the
        // `stateFolder_` and `lockName_` that the next lines overwrite.
        release();
        lock_ = std::move(other.lock_);
        lockName_ = std::move(other.lockName_);
        stateFolder_ = std::move(other.stateFolder_);
    }
    return *this;
}

IntakeClaim::Result IntakeClaim::take(const QString& stateFolder, const QString& key,
                                      QString& problem)
{
    // Must come before the new folder is stored, as release() still needs the old one.
    release();
    stateFolder_ = stateFolder;
    OwnFolder folder;
    if (!openStateFolder(stateFolder, true, folder, problem)) return Result::unavailable;
    // A key is a path, with slashes and of any length; its SHA-1 in hexadecimal is 40 characters
    // that suit a file name, and equal keys give equal names in every process.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    const QString name = QString::fromLatin1(hash.toHex()) + QStringLiteral(".lock");
    std::string error;
    switch (lock_.claim_in(folder, nativePath(name), error)) {
        case FileLock::Claim::taken:
            lockName_ = name;
            return Result::taken;
        case FileLock::Claim::held_elsewhere:
            return Result::heldElsewhere;
        case FileLock::Claim::refused:
            problem = refusedProblem(error);
            break;
        case FileLock::Claim::failed:
            problem = stateProblem(OwnFolder::Status::failed, error);
            break;
    }
    return Result::unavailable;
}

void IntakeClaim::release()
{
    if (!lock_.held()) return;
    // The folder as it is now: a link put in its place is not followed, and a file put in
    // place of the lock file stays.
    OwnFolder folder;
    std::string error;
    // Opened without creating, as a release has no use for a new state folder.
    folder.open(nativePath(stateFolder_), false, error);
    lock_.release_and_remove_in(folder, nativePath(lockName_));
    lockName_.clear();
}

bool readFinishedLedger(const QString& stateFolder, QHash<QString, qint64>& finished,
                        QString& problem)
{
    finished.clear();
    if (stateFolder.isEmpty()) return true;
    OwnFolder folder;
    std::string error;
    const OwnFolder::Status status = folder.open(nativePath(stateFolder), false, error);
    if (status == OwnFolder::Status::missing) return true;
    if (status != OwnFolder::Status::ok) {
        problem = stateProblem(status, error);
        return false;
    }
    return readLedger(folder, finished, problem);
}

bool recordFinished(const QString& stateFolder, const QList<QPair<QString, qint64>>& versions,
                    int lockTimeoutMs, QString& problem)
{
    OwnFolder folder;
    if (!openStateFolder(stateFolder, true, folder, problem)) return false;

    // Writers take turns, so that no finished file is lost between a read and a rename;
    // the lock is only ever held that long, so a lock held for longer is not ours to wait
    // for.
    FileLock writing;
    std::string error;
    // The lock is tried before the deadline is tested, so a time-out of 0 still makes one attempt.
    // Only `held_elsewhere` is retried, after 10 ms each time; refusal and failure end the loop at
    // once.
    const QDeadlineTimer deadline(lockTimeoutMs);
    FileLock::Claim claim = FileLock::Claim::failed;
    for (;;) {
        claim = writing.claim_in(folder, kWriterLockName, error);
        if (claim != FileLock::Claim::held_elsewhere || deadline.hasExpired()) break;
        QThread::msleep(10);
    }
    switch (claim) {
        case FileLock::Claim::taken:
            break;
        case FileLock::Claim::held_elsewhere:
            problem = QStringLiteral(
                          "%1 stayed locked by another program: the watch folder "
                          "cannot remember finished files there meanwhile.")
                          .arg(fromNative(folder.path_of(kWriterLockName)));
            return false;
        case FileLock::Claim::refused:
            problem = refusedProblem(error);
            return false;
        case FileLock::Claim::failed:
            problem = stateProblem(OwnFolder::Status::failed, error);
            return false;
    }

    QHash<QString, qint64> finished;
    // Read only once the lock is held, so that versions recorded by other processes in the
    // meantime are merged and not overwritten.
    if (!readLedger(folder, finished, problem)) return false;
    QSet<QString> recorded;
    for (const auto& [key, signature] : versions) {
        finished.insert(key, signature);
        recorded.insert(key);
    }
    QByteArray text;
    for (auto it = finished.cbegin(); it != finished.cend(); ++it) {
        // Versions just recorded stay even if their file is already gone; older entries leave with
        // their files, which keeps the ledger small.
        if (!recorded.contains(it.key()) && !QFileInfo::exists(it.key())) continue;
        text +=
            QByteArray::number(it.value()) + '\t' + it.key().toUtf8().toPercentEncoding() + '\n';
    }
    // Checked before writing, because readLedger accepts at most kMaxLedgerBytes: a larger ledger
    // could not be read back. The old one stays in place.
    if (text.size() > kMaxLedgerBytes) {
        problem = QStringLiteral(
                      "%1 would grow beyond %2 MB: the watch folder cannot remember "
                      "more finished files there. Move finished files out of the "
                      "intake folder.")
                      .arg(fromNative(folder.path_of(kLedgerName)))
                      .arg(kMaxLedgerBytes / (1024 * 1024));
        return false;
    }
    const OwnFolder::Status written = folder.replace_file(kLedgerName, text.toStdString(), error);
    if (written != OwnFolder::Status::ok) problem = stateProblem(written, error);
    return written == OwnFolder::Status::ok;
}

}  // namespace Tessivo
