// What every process watching into one output folder shares, kept in the hidden folder
// ".tessivo-watch" inside it: a claim on each intake file while one process works on it,
// and the ledger of finished intake files, which outlives the processes. So a second
// program instance never processes a file that another one holds, and neither one (nor a
// restarted one) takes a finished file again until its signature changes.
//
// A claim is an exclusive flock on a lock file named by a hash of the file key; the kernel
// drops it when its process dies, so a crash never leaves a file claimed. The ledger
// ("finished.tsv": one line per file, its signature and its percent-encoded key) is
// replaced whole through a temporary file under its own lock file, so readers need no lock.
//
// Built on platform/file_lock. Used by the intake registries (intake_file_registry.h)
// and BatchWorker's pass over the folder; any thread, one owner per claim.
#pragma once

#include "platform/file_lock/file_lock.h"

#include <QHash>
#include <QString>

namespace Tessivo {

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
        unavailable,    // no state folder or lock file could be made: nothing is held
    };

    // Claims the file `key` among the processes sharing `stateFolder`, which is made when
    // missing. The folder is kept for recordFinished even when the claim is not taken.
    Result take(const QString& stateFolder, const QString& key);

    // Removes the lock file and drops the claim; nothing when none is held.
    void release();

    const QString& stateFolder() const { return stateFolder_; }

private:
    TessivoCore::FileLock lock_;
    QString lockPath_;
    QString stateFolder_;
};

// The ledger of `stateFolder`: file key -> signature of its finished version. Empty when
// there is none, the folder is empty or the ledger cannot be read; malformed lines are
// skipped.
QHash<QString, qint64> readFinishedLedger(const QString& stateFolder);

// Records `signature` as the finished version of `key` and drops the entries of files
// that no longer exist. False, with the ledger unchanged, when it cannot be written.
bool recordFinished(const QString& stateFolder, const QString& key, qint64 signature);

}  // namespace Tessivo
