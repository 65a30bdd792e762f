#include "app/intake/watch/intake_file_registry.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace Tessivo {
namespace {

QMutex& intakeMutex()
{
    static QMutex mutex;
    return mutex;
}

// Both guarded by intakeMutex.
QSet<QString>& inFlightFiles()
{
    static QSet<QString> files;
    return files;
}

QHash<QString, qint64>& processedSignatures()
{
    static QHash<QString, qint64> signatures;
    return signatures;
}

bool takenLocked(const QString& key, qint64 signature)
{
    return inFlightFiles().contains(key) || processedSignatures().value(key, -1) == signature;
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

bool claimIntakeFile(const QString& key, qint64 signature)
{
    QMutexLocker lock(&intakeMutex());
    if (takenLocked(key, signature)) return false;
    inFlightFiles().insert(key);
    return true;
}

void finishIntakeFile(const QString& key, qint64 rememberedSignature)
{
    QMutexLocker lock(&intakeMutex());
    inFlightFiles().remove(key);
    if (rememberedSignature != -1) processedSignatures().insert(key, rememberedSignature);
}

void releaseIntakeFiles(const QList<BatchQueueItem>& items)
{
    if (items.isEmpty()) return;
    QMutexLocker lock(&intakeMutex());
    for (const BatchQueueItem& item : items) inFlightFiles().remove(intakeFileKey(item.path));
}

}  // namespace Tessivo
