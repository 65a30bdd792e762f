#include "core/imaging/qt/swap/swap_write_room.h"

#include "platform/disk_space/free_disk_space.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <string>

namespace Tessivo {
namespace {

QString megabytes(qint64 bytes)
{
    return QString::number(bytes >> 20);
}

bool roomFor(const QString& path, qint64 bytes, QString& error)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    std::string reason;
    const std::int64_t available =
        TessivoCore::free_disk_bytes(QFile::encodeName(folder).toStdString(), reason);
    if (available < 0) {
        error = QStringLiteral("the free space in the swap folder '%1' cannot be told: %2")
                    .arg(folder, QString::fromStdString(reason));
        return false;
    }
    if (available - bytes >= kSwapFreeSpaceReserve) return true;
    error = QStringLiteral(
                "only %1 MB free in the swap folder '%2', which keeps %3 MB free; free disk "
                "space there")
                .arg(megabytes(available), folder, megabytes(kSwapFreeSpaceReserve));
    return false;
}

QString writeError(const QString& path, const QString& reason)
{
    return QStringLiteral("could not write '%1': %2").arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

bool writeSwapFile(const QString& path, const QList<QByteArray>& parts, QString& error)
{
    qint64 total = 0;
    for (const QByteArray& part : parts) {
        if (part.isEmpty()) {
            error = writeError(path, QStringLiteral("out of memory"));
            return false;
        }
        total += part.size();
    }
    if (!roomFor(path, total, error)) return false;
    QSaveFile file(path);
    // Notes 1: a write that the disk cuts short leaves Qt without a reason ("Unknown error");
    // the system's one is taken as soon as a step fails.
    errno = 0;
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const QByteArray& part : parts) written = written && file.write(part) == part.size();
    if (written && file.commit()) return true;
    const int code = errno;
    error = writeError(
        path, code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : file.errorString());
    return false;
}

}  // namespace Tessivo
