// Session life of PageSwapStore: roots, folder, lock, sweep, recovery search, adoption and
// bulk removals.
#include "core/imaging/qt/swap/page_swap_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>
#include <string>

namespace Tessivo {
namespace {

// Runs a swap session folder from creation to deletion, and decides which folders of other
// sessions may be listed, taken over or deleted. The constructor sweeps old folders, makes a fresh
// one and locks it; adoptSession swaps that folder for a crashed session's one, which
// sessionFolder() then returns. Sweep and recovery search take their candidates from
// session_folders and judge by the lock file, then by the process id, whether a session still
// lives. Folders of other sessions and an adopted folder are deleted through remove_folder, while
// QTemporaryDir deletes the fresh one.
const QString kSessionPattern = QStringLiteral("TessivoSwap_*");
const QString kLockName = QStringLiteral("session.lock");
// A folder without a readable manifest cannot be offered for recovery, so it goes sooner than one
// findRecoverableSessions can still list.
constexpr qint64 kUnreadableManifestAgeSeconds = 86400;  // 1 day
constexpr qint64 kReadableManifestAgeSeconds = 259200;   // 3 days

std::string to_native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString lock_file_of(const QString& folder)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(kLockName));
}

// Session folders of one root: real folders (never symbolic links) of the current user
// whose names match the template, as cleaned absolute paths.
QStringList session_folders(const QString& root)
{
    QStringList folders;
    const QFileInfoList entries = QDir(root).entryInfoList(
        {kSessionPattern}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        // The cleaned form lets findRecoverableSessions compare this path as text with its own
        // cleaned excludeFolder.
        const QString path = QDir::cleanPath(entry.absoluteFilePath());
        if (TessivoCore::is_own_directory(to_native(path))) folders.append(path);
    }
    return folders;
}

// False can also mean a partly emptied folder: removeRecursively goes on past an entry it cannot
// delete and reports the failure at the end.
bool remove_folder(const QString& path)
{
    // Checked again just before removal: removeRecursively would empty the target of a
    // link planted at this name.
    return TessivoCore::is_own_directory(to_native(path)) && QDir(path).removeRecursively();
}

// The folder's own time moves when an entry is added, renamed or removed, not when a file in it is
// rewritten in place. A folder exactly at the limit is not older.
bool is_older_than(const QString& folder, const QDateTime& limit)
{
    return QFileInfo(folder).lastModified().toUTC() < limit;
}

// Reads "<prefix><unsigned decimal><suffix>" ignoring case; false when the middle is no number.
bool parse_numbered_name(const QString& name, const QString& prefix, const QString& suffix,
                         quint64& number)
{
    // Refuses a name with nothing in the middle: "pristine_.tqraw" has 15 characters, as many as
    // prefix (9) and suffix (6) together. It also keeps the length passed to mid() above 0.
    if (name.size() <= prefix.size() + suffix.size()) return false;
    if (!name.startsWith(prefix, Qt::CaseInsensitive) ||
        !name.endsWith(suffix, Qt::CaseInsensitive))
        return false;
    const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    // toULongLong alone would also accept white space around the digits.
    if (!std::all_of(middle.begin(), middle.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    bool ok = false;
    // Digits beyond the 64-bit range give false, so adoptSession treats such a name as not
    // numbered and leaves the file alone.
    number = middle.toULongLong(&ok);
    return ok;
}

}  // namespace

PageSwapStore::PageSwapStore()
{
    // The sweep comes before this store has a folder, so it only ever meets folders of other
    // sessions.
    cleanupStaleSessions();

    // The temporary folder is the fallback; it is replaced below only when "SwapSessions" exists
    // or can be made.
    QString parent = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString dataLocation =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!dataLocation.isEmpty()) {
        const QString swapFolder = QDir(dataLocation).filePath(QStringLiteral("SwapSessions"));
        if (QDir().mkpath(swapFolder)) parent = swapFolder;
    }
    // Without a usable parent the store runs without a folder rather than falling back to
    // the working directory. QTemporaryDir makes the folder with mode 0700: other users can
    // neither read pages nor plant files in it.
    if (parent.isEmpty() || !QDir::isAbsolutePath(parent)) {
        folderFailure = QStringLiteral(
            "no swap folder could be made: the system names no "
            "folder for temporary files");
        return;
    }
    // The name must go on matching kSessionPattern, or neither the sweep nor the recovery search
    // would find the folder after a crash. QTemporaryDir replaces the six X's by random
    // characters.
    tempDir = std::make_unique<QTemporaryDir>(
        QDir(parent).filePath(QStringLiteral("TessivoSwap_XXXXXX")));
    if (tempDir->isValid()) {
        tempDir->setAutoRemove(true);
        acquireSessionLock(tempDir->path());
    } else {
        folderFailure = QStringLiteral("no swap folder could be made in '%1': %2")
                            .arg(QDir::toNativeSeparators(parent), tempDir->errorString());
    }
}

PageSwapStore::~PageSwapStore()
{
    // The lock goes before the folders, since some systems refuse to delete a file that is still
    // open. After an adoption tempDir is already null, so only one of the two removals below has a
    // folder to delete.
    lockHandle.release();
    if (!adoptedFolder.isEmpty() && removeAdoptedOnClose && QFileInfo::exists(adoptedFolder))
        remove_folder(adoptedFolder);
    tempDir.reset();
}

void PageSwapStore::destroyOwned(PageSwapStore* store)
{
    delete store;
}

QString PageSwapStore::sessionFolder() const
{
    if (!adoptedFolder.isEmpty()) return adoptedFolder;
    if (tempDir && tempDir->isValid()) return tempDir->path();
    return {};
}

QStringList PageSwapStore::swapRoots()
{
    QStringList roots;
    const QString dataLocation =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!dataLocation.isEmpty()) {
        const QString swapFolder =
            QDir::cleanPath(QDir(dataLocation).filePath(QStringLiteral("SwapSessions")));
        // Only looks and creates nothing: until a constructor has made "SwapSessions", the
        // temporary folder is the only root.
        if (QFileInfo(swapFolder).isDir()) roots.append(swapFolder);
    }
    const QString temp =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    // When both locations are the same folder it is listed once, so that the recovery search does
    // not return its sessions twice.
    if (!temp.isEmpty() && QFileInfo(temp).isDir() &&
        (roots.isEmpty() || roots.first().compare(temp, Qt::CaseInsensitive) != 0))
        roots.append(temp);
    return roots;
}

void PageSwapStore::acquireSessionLock(const QString& folder)
{
    // The old lock is given up first, so a failure below leaves the store with no lock at all, not
    // with the earlier one.
    lockHandle.release();
    lockFailure.clear();
    if (folder.isEmpty()) return;
    std::string error;
    if (!lockHandle.acquire(to_native(lock_file_of(folder)), TessivoCore::FileLock::Wait::no,
                            error))
        lockFailure = QString::fromStdString(error);
}

QString PageSwapStore::lockError() const
{
    return lockFailure;
}

bool PageSwapStore::isSessionInUse(const QString& folder, qint64 pid)
{
    // This process's own id settles the matter before any probe, so its sessions count as in use
    // even when their lock could not be taken.
    if (pid == TessivoCore::current_process_id()) return true;
    switch (TessivoCore::probe_file_lock(to_native(lock_file_of(folder)))) {
        case TessivoCore::LockProbe::free:
            return false;
        case TessivoCore::LockProbe::held:
            return true;
        case TessivoCore::LockProbe::unknown:
            break;
    }
    // Reached only when the probe gave no answer. A free lock has already returned false, even if
    // some process now runs under the manifest's id, because systems reuse ids. An id of 0 or less
    // counts as not running.
    return pid > 0 && TessivoCore::is_process_running(pid);
}

void PageSwapStore::cleanupStaleSessions()
{
    // One moment serves the whole sweep. A folder last changed 30 hours ago is past the one-day
    // limit but not the three-day one: it goes without a readable manifest and stays with one.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime oneDayAgo = now.addSecs(-kUnreadableManifestAgeSeconds);
    const QDateTime threeDaysAgo = now.addSecs(-kReadableManifestAgeSeconds);
    for (const QString& root : swapRoots()) {
        for (const QString& folder : session_folders(root)) {
            RecoverableSession manifest;
            if (readRecoveryManifest(folder, manifest)) {
                if (!isSessionInUse(folder, manifest.pid) && is_older_than(folder, threeDaysAgo))
                    remove_folder(folder);
            } else {
                // Without a manifest there is no process id to ask about, so only a held lock
                // protects the folder; a missing lock file leaves the decision to its age.
                const bool locked = TessivoCore::probe_file_lock(to_native(lock_file_of(folder))) ==
                                    TessivoCore::LockProbe::held;
                if (!locked && is_older_than(folder, oneDayAgo)) remove_folder(folder);
            }
        }
    }
}

QList<RecoverableSession> PageSwapStore::findRecoverableSessions(const QString& excludeFolder)
{
    const QString exclude = excludeFolder.isEmpty() ? QString() : QDir::cleanPath(excludeFolder);
    QList<RecoverableSession> sessions;
    for (const QString& root : swapRoots()) {
        for (const QString& folder : session_folders(root)) {
            if (!exclude.isEmpty() && exclude.compare(folder, Qt::CaseInsensitive) == 0) continue;
            RecoverableSession session;
            // The manifest is read first because isSessionInUse needs its process id.
            if (readRecoveryManifest(folder, session) && !isSessionInUse(folder, session.pid))
                sessions.append(std::move(session));
        }
    }
    // Sorted by the time saved in the manifest, not by the folder's. Sessions with equal times
    // keep the order of swapRoots(), "SwapSessions" first.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const RecoverableSession& a, const RecoverableSession& b) {
                         return a.savedAtUtc > b.savedAtUtc;
                     });
    return sessions;
}

bool PageSwapStore::removeSession(const QString& folder)
{
    if (folder.isEmpty() || TessivoCore::probe_file_lock(to_native(lock_file_of(folder))) ==
                                TessivoCore::LockProbe::held)
        return false;
    return remove_folder(QDir::cleanPath(folder));
}

bool PageSwapStore::adoptSession(const QString& folder, qint64 maxKeptId,
                                 const QSet<qint64>& keepIds)
{
    // The limit on maxKeptId also keeps maxKeptId + 1 below from overflowing.
    if (folder.isEmpty() || maxKeptId > kMaxSwapId ||
        !TessivoCore::is_own_directory(to_native(folder)))
        return false;
    // The lock is taken before anything changes: when another process holds it, that
    // process uses or adopts the folder, and two owners would hand out the same ids,
    // replace each other's pages and delete the folder under each other.
    TessivoCore::FileLock lock;
    std::string error;
    if (!lock.acquire(to_native(lock_file_of(folder)), TessivoCore::FileLock::Wait::no, error))
        return false;

    // No step from here on returns false. Resetting tempDir deletes the fresh folder with whatever
    // was already written to it, so a store should adopt before it takes pages of its own.
    lockHandle = std::move(lock);
    tempDir.reset();
    adoptedFolder = folder;
    removeAdoptedOnClose = true;
    // Owners use the counter plus one: with maxKeptId 7 and a counter of 2 it becomes 8 and the
    // next page gets 9; a counter already at 12 stays.
    lastSwapId = std::max(lastSwapId, maxKeptId + 1);
    lastUndoVersion = 0;

    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        quint64 number = 0;
        // A pending state file was never put in place: the state file beside it is the page's.
        // A retired one names a state file replaced since, or the state file itself.
        const bool sideState = (name.startsWith(QStringLiteral("pending_"), Qt::CaseInsensitive) ||
                                name.startsWith(QStringLiteral("retired_"), Qt::CaseInsensitive)) &&
                               name.endsWith(QStringLiteral(".tqpage"), Qt::CaseInsensitive);
        // Undo snapshots go whatever their id, because numbering restarts at 0 and an old file
        // could otherwise share a name with a new snapshot.
        bool remove = sideState || (name.startsWith(QStringLiteral("undo_"), Qt::CaseInsensitive) &&
                                    name.endsWith(QStringLiteral(".tqraw"), Qt::CaseInsensitive));
        // An empty keepIds means no filter, not "keep none". With {3, 5}, "state_4.tqpage" goes
        // and "state_5.tqpage" stays; "orig_4.jpg" matches neither pattern and stays too.
        if (!remove && !keepIds.isEmpty()) {
            const bool numbered = parse_numbered_name(name, QStringLiteral("pristine_"),
                                                      QStringLiteral(".tqraw"), number) ||
                                  parse_numbered_name(name, QStringLiteral("state_"),
                                                      QStringLiteral(".tqpage"), number);
            // A number above the signed range would turn negative in the cast, so it is tested
            // first; no kept id can equal it.
            remove = numbered && (number > quint64(std::numeric_limits<qint64>::max()) ||
                                  !keepIds.contains(static_cast<qint64>(number)));
        }
        if (remove) QFile::remove(dir.filePath(name));
    }
    return true;
}

void PageSwapStore::removePageFiles(qint64 id)
{
    const QString folder = sessionFolder();
    if (folder.isEmpty() || id == 0) return;
    QFile::remove(pristinePath(id));
    QFile::remove(originalJpegPath(id));
    QFile::remove(colourLayersPath(id));
    QFile::remove(statePath(id));
    QFile::remove(pendingStatePath(id));
    QFile::remove(retiredStatePath(id));
    const QDir dir(folder);
    // The underscore after the id keeps pages apart: "undo_1_*.tqraw" does not match
    // "undo_12_3.tqraw".
    const QString undoPattern = QStringLiteral("undo_%1_*.tqraw").arg(id);
    for (const QString& name :
         dir.entryList({undoPattern}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

void PageSwapStore::clearSessionFiles()
{
    const QString folder = sessionFolder();
    if (folder.isEmpty()) return;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // The lock file must outlive the rest: the manifest goes here too, and without both
        // another process's sweep would judge this live folder by age alone.
        if (name.compare(kLockName, Qt::CaseInsensitive) != 0) QFile::remove(dir.filePath(name));
    }
}

}  // namespace Tessivo
