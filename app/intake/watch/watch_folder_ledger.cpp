#include "app/intake/watch/watch_folder_ledger.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <string>
#include <utility>

namespace Tessivo {
namespace {

QString ledgerPath(const QString& stateFolder)
{
    return stateFolder + QStringLiteral("/finished.tsv");
}

std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

bool makeStateFolder(const QString& stateFolder)
{
    return !stateFolder.isEmpty() && QDir().mkpath(stateFolder);
}

}  // namespace

QString watchStateFolder(const QString& outputFolder)
{
    if (outputFolder.isEmpty()) return {};
    return QDir::cleanPath(QDir(outputFolder).absoluteFilePath(QStringLiteral(".tessivo-watch")));
}

IntakeClaim& IntakeClaim::operator=(IntakeClaim&& other) noexcept
{
    if (this != &other) {
        release();
        lock_ = std::move(other.lock_);
        lockPath_ = std::move(other.lockPath_);
        stateFolder_ = std::move(other.stateFolder_);
    }
    return *this;
}

IntakeClaim::Result IntakeClaim::take(const QString& stateFolder, const QString& key)
{
    release();
    stateFolder_ = stateFolder;
    if (!makeStateFolder(stateFolder)) return Result::unavailable;
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    const QString path = stateFolder + QLatin1Char('/') + QString::fromLatin1(hash.toHex()) +
                         QStringLiteral(".lock");
    std::string error;
    switch (lock_.claim_removable(nativePath(path), error)) {
        case TessivoCore::FileLock::Claim::taken:
            lockPath_ = path;
            return Result::taken;
        case TessivoCore::FileLock::Claim::held_elsewhere:
            return Result::heldElsewhere;
        case TessivoCore::FileLock::Claim::failed:
            break;
    }
    return Result::unavailable;
}

void IntakeClaim::release()
{
    if (!lock_.held()) return;
    lock_.release_and_remove(nativePath(lockPath_));
    lockPath_.clear();
}

QHash<QString, qint64> readFinishedLedger(const QString& stateFolder)
{
    QHash<QString, qint64> finished;
    if (stateFolder.isEmpty()) return finished;
    QFile file(ledgerPath(stateFolder));
    if (!file.open(QIODevice::ReadOnly)) return finished;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0) continue;
        bool read = false;
        const qint64 signature = line.left(tab).toLongLong(&read);
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(tab + 1)));
        if (read && !key.isEmpty()) finished.insert(key, signature);
    }
    return finished;
}

bool recordFinished(const QString& stateFolder, const QString& key, qint64 signature)
{
    if (!makeStateFolder(stateFolder)) return false;
    // Writers take turns, so that no finished file is lost between a read and a rename.
    TessivoCore::FileLock writing;
    std::string error;
    if (!writing.acquire(nativePath(stateFolder + QStringLiteral("/finished.lock")),
                         TessivoCore::FileLock::Wait::yes, error))
        return false;

    QHash<QString, qint64> finished = readFinishedLedger(stateFolder);
    finished.insert(key, signature);
    QByteArray text;
    for (auto it = finished.cbegin(); it != finished.cend(); ++it) {
        if (it.key() != key && !QFileInfo::exists(it.key())) continue;
        text +=
            QByteArray::number(it.value()) + '\t' + it.key().toUtf8().toPercentEncoding() + '\n';
    }
    QSaveFile file(ledgerPath(stateFolder));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

}  // namespace Tessivo
