// The process-wide registries of intake files shared by every BatchWorker of the process:
// the files in flight (queued or being processed), each with its claim among the
// processes that share its output folder (watch_folder_ledger.h), and the signature of the
// last finished version of each file that is to be skipped until it changes. A finished
// version is also written to the output folder's ledger, so that other processes and later
// runs skip it too.
//
// All functions take one process-wide lock for their whole work and may be called from
// any thread.
#pragma once

#include "app/intake/watch/batch_queue_item.h"

#include <QFileInfo>
#include <QList>
#include <QString>

namespace Tessivo {

// The identity of a file in the registries and in the output reservations: its clean
// absolute path.
QString intakeFileKey(const QString& path);

// The modification time in milliseconds since the epoch XOR (size << 20); -1 when the file
// does not exist. A change of either changes the signature.
qint64 intakeFileSignature(const QFileInfo& info);

// True when the file is in flight or was finished with exactly this signature.
bool isIntakeFileTaken(const QString& key, qint64 signature);

enum class IntakeClaimResult {
    claimed,        // in flight now, claimed in the output folder where one could be made
    taken,          // isIntakeFileTaken
    heldElsewhere,  // another process sharing the output folder works on it
};

// Puts the file in flight unless isIntakeFileTaken, tested in the same hold of the lock,
// so that no file is ever queued twice, even by two workers, and claims it in the state
// folder of its output folder (`stateFolder`, may be empty: no claim) so that no other
// process takes it meanwhile.
IntakeClaimResult claimIntakeFile(const QString& key, qint64 signature, const QString& stateFolder);

// Takes the file out of flight and drops its claim. Unless `rememberedSignature` is -1,
// that version is finished: the file is skipped until its signature differs, and the
// version is written to the ledger of its claim's state folder before the claim goes.
void finishIntakeFile(const QString& key, qint64 rememberedSignature);

// Takes a claimed file out of flight as one that the ledger shows finished in this version
// (another process or an earlier run did it): remembered, not written again.
void settleIntakeFile(const QString& key, qint64 signature);

// Takes the files of these items out of flight without remembering them.
void releaseIntakeFiles(const QList<BatchQueueItem>& items);

}  // namespace Tessivo
