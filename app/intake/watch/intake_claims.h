// The second half of a pass over the intake folder, which reads and locks the output
// folder's shared state (watch_folder_ledger.h) and therefore runs off the GUI thread: of
// the ready files that the pass put in flight, it settles those that the ledger shows
// finished in their present version, hands back to the registries those that another
// process works on, and claims the rest for this process.
//
// Used by BatchWorker on its state thread; any thread but the GUI thread.
#pragma once

#include "app/intake/watch/batch_queue_item.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Tessivo {

struct IntakeCandidate {
    BatchQueueItem item;      // in flight (reserveIntakeFile), with its signature
    qint64 earlierForm = -1;  // IntakeFileSignatures::earlierForm of the same version
};

struct IntakeClaimOutcome {
    QList<BatchQueueItem> claimed;  // in flight and claimed where a claim could be made, in
                                    // the candidates' order
    bool heldElsewhere = false;     // a file went back: another process works on it
    // Each state file that was refused or could not be used: files are then claimed in
    // this process only, and finished versions cannot be remembered.
    QStringList problems;
};

// Never waits for a lock, except up to `lockTimeoutMs` to bring ledger entries of earlier
// program versions to the present signature.
IntakeClaimOutcome claimIntakeFiles(const QString& stateFolder,
                                    const QList<IntakeCandidate>& candidates, int lockTimeoutMs);

}  // namespace Tessivo
