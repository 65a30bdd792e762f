#include "app/intake/watch/intake_claims.h"

#include "app/intake/watch/intake_file_registry.h"
#include "app/intake/watch/watch_folder_ledger.h"

#include <QHash>
#include <QPair>

namespace Tessivo {
namespace {

void addProblem(IntakeClaimOutcome& outcome, const QString& problem)
{
    if (!problem.isEmpty() && !outcome.problems.contains(problem)) outcome.problems.append(problem);
}

// Whether the ledger holds this version; an entry of an earlier program version is
// recognised by the signature it used, and rewritten in the present one.
bool finishedIn(const QHash<QString, qint64>& finished, const QString& key,
                const IntakeCandidate& candidate, QList<QPair<QString, qint64>>& rewritten)
{
    const qint64 recorded = finished.value(key, -1);
    if (recorded == -1) return false;
    if (recorded == candidate.item.signature) return true;
    if (recorded != candidate.earlierForm) return false;
    rewritten.append({key, candidate.item.signature});
    return true;
}

}  // namespace

IntakeClaimOutcome claimIntakeFiles(const QString& stateFolder,
                                    const QList<IntakeCandidate>& candidates, int lockTimeoutMs)
{
    IntakeClaimOutcome outcome;
    QList<QPair<QString, qint64>> rewritten;
    QHash<QString, qint64> finished;
    QString problem;
    if (!readFinishedLedger(stateFolder, finished, problem)) addProblem(outcome, problem);

    QList<const IntakeCandidate*> claimed;
    for (const IntakeCandidate& candidate : candidates) {
        const QString key = intakeFileKey(candidate.item.path);
        if (finishedIn(finished, key, candidate, rewritten)) {
            settleIntakeFile(key, candidate.item.signature);
            continue;
        }
        IntakeClaim claim;
        problem.clear();
        const IntakeClaim::Result result = claim.take(stateFolder, key, problem);
        if (result == IntakeClaim::Result::heldElsewhere) {
            releaseIntakeFile(key);
            outcome.heldElsewhere = true;
            continue;
        }
        // Unavailable: only this process is kept out, and the problem is told.
        addProblem(outcome, problem);
        keepIntakeClaim(key, std::move(claim));
        claimed.append(&candidate);
    }

    // A process that finished a file between the first reading and the claim wrote it down
    // before it let the claim go.
    if (!claimed.isEmpty() && readFinishedLedger(stateFolder, finished, problem)) {
        for (qsizetype i = 0; i < claimed.size();) {
            const QString key = intakeFileKey(claimed[i]->item.path);
            if (finishedIn(finished, key, *claimed[i], rewritten)) {
                settleIntakeFile(key, claimed[i]->item.signature);
                claimed.removeAt(i);
            } else {
                ++i;
            }
        }
    }
    for (const IntakeCandidate* candidate : claimed) outcome.claimed.append(candidate->item);

    problem.clear();
    if (!rewritten.isEmpty() && !recordFinished(stateFolder, rewritten, lockTimeoutMs, problem))
        addProblem(outcome, problem);
    return outcome;
}

}  // namespace Tessivo
