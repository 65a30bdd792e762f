// The process-wide registries of intake files shared by every BatchWorker of the process:
// the files in flight (queued or being processed), each with its claim among the
// processes that share its output folder (watch_folder_ledger.h), and the signature of the
// last finished version of each file that is to be skipped until it changes. A finished
// version is also written to the output folder's ledger, so that other processes and later
// runs skip it too; that happens outside the registries' lock (finishIntakeFile), so that
// no wait for the ledger ever holds up another thread.
//
// All functions take one process-wide lock only for their work in memory and may be called
// from any thread.
#pragma once

#include "app/intake/watch/batch_queue_item.h"
#include "app/intake/watch/watch_folder_ledger.h"

#include <QList>
#include <QString>

namespace Tessivo {

// The identity of a file in the registries and in the output reservations: its clean
// absolute path.
QString intakeFileKey(const QString& path);

struct IntakeFileSignatures {
    // Tells versions of the file apart: a hash of its device and inode, size, modification
    // time and change time (file_version.h), so that a new version of the same size and
    // time stamp differs too. Never negative; -1 when the path names no regular file.
    qint64 signature = -1;
    // What ledgers written by earlier versions of the program hold for the same version:
    // the modification time in milliseconds since the epoch XOR (size << 20); -1 with
    // `signature`.
    qint64 earlierForm = -1;
};

// The signatures of the file at `path` itself (a symbolic link is no regular file).
IntakeFileSignatures intakeFileSignatures(const QString& path);
qint64 intakeFileSignature(const QString& path);

// True when the file is in flight or was finished with exactly this signature.
bool isIntakeFileTaken(const QString& key, qint64 signature);

// Puts the file in flight, without a claim yet, unless isIntakeFileTaken, tested in the
// same hold of the lock, so that no file is ever queued twice, even by two workers. False
// when it was taken.
bool reserveIntakeFile(const QString& key, qint64 signature);

// Gives the file in flight its claim in the output folder, held until the file leaves
// flight; a claim for a file no longer in flight is dropped.
void keepIntakeClaim(const QString& key, IntakeClaim claim);

// Takes the file out of flight. Unless `rememberedSignature` is -1, that version is
// finished: the file is skipped until its signature differs. Returns the file's claim
// (empty when it had none): the caller writes the finished version to the ledger of the
// claim's state folder and only then lets the claim go, so that another process that
// claims the file next finds it finished.
IntakeClaim finishIntakeFile(const QString& key, qint64 rememberedSignature);

// Takes a file out of flight as one that the ledger shows finished in this version
// (another process or an earlier run did it): remembered, not written again.
void settleIntakeFile(const QString& key, qint64 signature);

// Takes the files out of flight without remembering them.
void releaseIntakeFile(const QString& key);
void releaseIntakeFiles(const QList<BatchQueueItem>& items);

}  // namespace Tessivo
