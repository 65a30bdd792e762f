/*
 * Keeps the process-wide record of which intake files are being worked on and which version of
 * each was last finished, in two maps under one mutex, keyed by absolute path. A file enters
 * flight through reserveIntakeFile, may then be given its cross-process claim, and leaves through
 * finishIntakeFile, which either records a signature or just lets go. Signatures come from file
 * system metadata, not from the contents.
 */
#include "app/intake/watch/intake_file_registry.h"

#include "platform/file_lock/file_version.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cstring>
#include <limits>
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

// The caller holds intakeMutex. A file in flight is taken whatever its signature; a signature of
// -1 equals the default for an absent key and so also counts as taken.
bool takenLocked(const QString& key, qint64 signature)
{
    return inFlightFiles().count(key) != 0 || processedSignatures().value(key, -1) == signature;
}

// The claim comes back so that its lock file is removed after the lock is released.
IntakeClaim takeOutOfFlightLocked(const QString& key)
{
    auto node = inFlightFiles().extract(key);
    return node.empty() ? IntakeClaim() : std::move(node.mapped());
}

// Division truncates toward zero, so times before 1970 need the correction: -1500000 ns gives -1,
// then -2.
qint64 floorMilliseconds(qint64 nanoseconds)
{
    const qint64 whole = nanoseconds / 1000000;
    return (nanoseconds % 1000000 < 0) ? whole - 1 : whole;
}

}  // namespace

QString intakeFileKey(const QString& path)
{
    // Not lower-cased: names that differ only by case are two files here, and one key for
    // both would process them in turn for ever, each over the other's outputs.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

IntakeFileSignatures intakeFileSignatures(const QString& path)
{
    TessivoCore::FileVersion version;
    if (!TessivoCore::read_file_version(QFile::encodeName(path).toStdString(), version) ||
        !version.regular)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Five 8-byte values, hence no padding in the hash. Changing the fields or their order changes
    // each signature, and finished files would no longer match their ledger entries.
    const qint64 fields[] = {qint64(version.device), qint64(version.inode), version.size,
                             version.modifiedNs, version.changedNs};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(fields), sizeof fields));
    const QByteArray digest = hash.result();
    qint64 signature = 0;
    std::memcpy(&signature, digest.constData(), sizeof signature);
    IntakeFileSignatures signatures;
    // Clearing the sign bit keeps a real signature from being -1, which finishIntakeFile reads as
    // "do not remember".
    signatures.signature = signature & std::numeric_limits<qint64>::max();
    signatures.earlierForm = floorMilliseconds(version.modifiedNs) ^ (version.size << 20);
    return signatures;
}

qint64 intakeFileSignature(const QString& path)
{
    return intakeFileSignatures(path).signature;
}

bool isIntakeFileTaken(const QString& key, qint64 signature)
{
    QMutexLocker lock(&intakeMutex());
    return takenLocked(key, signature);
}

bool reserveIntakeFile(const QString& key, qint64 signature)
{
    QMutexLocker lock(&intakeMutex());
    // Test and insertion share one lock, so two callers cannot both reserve a file.
    if (takenLocked(key, signature)) return false;
    inFlightFiles().emplace(key, IntakeClaim());
    return true;
}

void keepIntakeClaim(const QString& key, IntakeClaim claim)
{
    QMutexLocker lock(&intakeMutex());
    const auto file = inFlightFiles().find(key);
    if (file != inFlightFiles().end()) file->second = std::move(claim);
}

// Recording and removal happen under one lock, so a finished version is at no moment neither in
// flight nor remembered.
IntakeClaim finishIntakeFile(const QString& key, qint64 rememberedSignature)
{
    QMutexLocker lock(&intakeMutex());
    if (rememberedSignature != -1) processedSignatures().insert(key, rememberedSignature);
    return takeOutOfFlightLocked(key);
}

void settleIntakeFile(const QString& key, qint64 signature)
{
    finishIntakeFile(key, signature);
}

void releaseIntakeFile(const QString& key)
{
    finishIntakeFile(key, -1);
}

void releaseIntakeFiles(const QList<BatchQueueItem>& items)
{
    for (const BatchQueueItem& item : items) releaseIntakeFile(intakeFileKey(item.path));
}

}  // namespace Tessivo
