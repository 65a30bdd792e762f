#include "app/intake/watch/intake_file_registry.h"

#include "app/intake/watch/watch_folder_ledger.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <unordered_map>
#include <utility>

namespace Tessivo {
namespace {

QMutex& intakeMutex()
{
    static QMutex mutex;
    return mutex;
}

// Both guarded by intakeMutex.
std::unordered_map<QString, IntakeClaim>& inFlightFiles()
{
    static std::unordered_map<QString, IntakeClaim> files;
    return files;
}

QHash<QString, qint64>& processedSignatures()
{
    static QHash<QString, qint64> signatures;
    return signatures;
}

bool takenLocked(const QString& key, qint64 signature)
{
    return inFlightFiles().count(key) != 0 || processedSignatures().value(key, -1) == signature;
}

}  // namespace

QString intakeFileKey(const QString& path)
{
    // Not lower-cased: names that differ only by case are two files here, and one key for
    // both would process them in turn for ever, each over the other's outputs.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

qint64 intakeFileSignature(const QFileInfo& info)
{
    if (!info.exists()) return -1;
    return info.lastModified().toMSecsSinceEpoch() ^ (info.size() << 20);
}

bool isIntakeFileTaken(const QString& key, qint64 signature)
{
    QMutexLocker lock(&intakeMutex());
    return takenLocked(key, signature);
}

IntakeClaimResult claimIntakeFile(const QString& key, qint64 signature, const QString& stateFolder)
{
    QMutexLocker lock(&intakeMutex());
    if (takenLocked(key, signature)) return IntakeClaimResult::taken;
    IntakeClaim claim;
    // Without a state folder (an output folder that cannot take one) only this process is
    // kept out; its writes into that folder will fail anyway.
    if (claim.take(stateFolder, key) == IntakeClaim::Result::heldElsewhere)
        return IntakeClaimResult::heldElsewhere;
    inFlightFiles().emplace(key, std::move(claim));
    return IntakeClaimResult::claimed;
}

void finishIntakeFile(const QString& key, qint64 rememberedSignature)
{
    QMutexLocker lock(&intakeMutex());
    auto node = inFlightFiles().extract(key);
    if (rememberedSignature == -1) return;
    processedSignatures().insert(key, rememberedSignature);
    if (!node.empty() && !node.mapped().stateFolder().isEmpty())
        recordFinished(node.mapped().stateFolder(), key, rememberedSignature);
}

void settleIntakeFile(const QString& key, qint64 signature)
{
    QMutexLocker lock(&intakeMutex());
    inFlightFiles().erase(key);
    processedSignatures().insert(key, signature);
}

void releaseIntakeFiles(const QList<BatchQueueItem>& items)
{
    if (items.isEmpty()) return;
    QMutexLocker lock(&intakeMutex());
    for (const BatchQueueItem& item : items) inFlightFiles().erase(intakeFileKey(item.path));
}

}  // namespace Tessivo
