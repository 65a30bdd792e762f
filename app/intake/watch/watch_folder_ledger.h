// What every process watching into one output folder shares, kept in the hidden folder
// ".tessivo-watch" inside it: a claim on each intake file while one process works on it,
// and the ledger of finished intake files, which outlives the processes. So a second
// program instance never processes a file that another one holds, and neither one (nor a
// restarted one) takes a finished file again until its signature changes.
//
// A claim is an exclusive flock on a lock file named by a hash of the file key; the kernel
// drops it when its process dies, so a crash never leaves a file claimed. The ledger
// ("finished.tsv": one line per file, its signature and its percent-encoded key) is
// replaced whole through a new file renamed over it, under the lock file "finished.lock",
// so readers need no lock.
//
// Anyone who may write into the output folder may put a link, a FIFO or a huge file where
// these files belong. So the state folder and every file in it are reached without
// following links and used only when they are this user's own folder and regular files;
// locks never wait (the ledger's lock is retried up to a time-out), and a ledger larger
// than kMaxLedgerBytes is not read. Whatever is refused is left as it is and reported
// through `problem`: one sentence naming the file, the reason and the remedy.
//
// Built on platform/file_lock (own_folder.h, file_lock.h). Used by the intake registries
// (intake_file_registry.h) and the claims of a pass (intake_claims.h); any thread but the
// GUI thread, one owner per claim.
#pragma once

#include "platform/file_lock/file_lock.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace Tessivo {

// A ledger names each intake file of the folder at most once, and drops files that are
// gone: 32 MB hold some hundred thousand files with long paths.
inline constexpr qint64 kMaxLedgerBytes = 32 * 1024 * 1024;

// The state folder inside `outputFolder`; empty for an empty output folder.
QString watchStateFolder(const QString& outputFolder);

// Not copyable; movable. Destruction releases it.
class IntakeClaim {
public:
    IntakeClaim() = default;
    ~IntakeClaim() { release(); }
    IntakeClaim(const IntakeClaim&) = delete;
    IntakeClaim& operator=(const IntakeClaim&) = delete;
    IntakeClaim(IntakeClaim&& other) noexcept = default;
    IntakeClaim& operator=(IntakeClaim&& other) noexcept;

    enum class Result {
        taken,          // this owner holds the file
        heldElsewhere,  // another process (or another claim of this one) holds it
        unavailable,    // no state folder or lock file could be used: nothing is held, and
                        // `problem` says why
    };

    // Claims the file `key` among the processes sharing `stateFolder`, which is made when
    // missing. Never waits. The folder is kept for recordFinished even when the claim is
    // not taken.
    Result take(const QString& stateFolder, const QString& key, QString& problem);

    // Removes the lock file (when it is still the one held) and drops the claim; nothing
    // when none is held.
    void release();

    const QString& stateFolder() const { return stateFolder_; }

private:
    TessivoCore::FileLock lock_;
    QString lockName_;
    QString stateFolder_;
};

// The ledger of `stateFolder`: file key -> signature of its finished version; malformed
// lines are skipped. True, with `finished` empty, when there is no ledger (or no folder)
// yet. False, with `finished` empty and `problem` set, when the folder or the ledger is
// refused, too large or cannot be read.
bool readFinishedLedger(const QString& stateFolder, QHash<QString, qint64>& finished,
                        QString& problem);

// Records each (key, signature) as the finished version of that file and drops the entries
// of files that no longer exist. Waits up to `lockTimeoutMs` for another writer. False, with
// the ledger unchanged and `problem` set, when it cannot be read or written.
bool recordFinished(const QString& stateFolder, const QList<QPair<QString, qint64>>& versions,
                    int lockTimeoutMs, QString& problem);

}  // namespace Tessivo
