// The process-wide registries of intake files shared by every BatchWorker of the process:
// the files in flight (queued or being processed) and the signature of the last finished
// version of each file that is to be skipped until it changes. Both live in memory only,
// so a new process takes every file still lying in an intake folder again.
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

// Puts the file in flight unless isIntakeFileTaken, tested in the same hold of the lock,
// so that no file is ever queued twice, even by two workers. False when taken.
bool claimIntakeFile(const QString& key, qint64 signature);

// Takes the file out of flight. Unless `rememberedSignature` is -1, that version is
// finished: the file is skipped until its signature differs.
void finishIntakeFile(const QString& key, qint64 rememberedSignature);

// Takes the files of these items out of flight without remembering them.
void releaseIntakeFiles(const QList<BatchQueueItem>& items);

}  // namespace Tessivo
