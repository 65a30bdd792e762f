/*
 * Picks an output path by trying numbered names in turn and recording the choice in a process-wide
 * table, with check and reservation under one lock.
 */
#include "app/intake/watch/batch_output_path.h"

#include "app/intake/watch/intake_file_registry.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace Tessivo {

QString reserveBatchOutputPath(const QDir& dir, const QString& baseName, const QString& extension,
                               const BatchQueueItem& item)
{
    static QMutex reservedOutputMutex;
    static QHash<QString, QString> reservedOutputPaths;  // candidate lower-cased -> file key

    const QString source = intakeFileKey(item.path);
    QMutexLocker lock(&reservedOutputMutex);
    QString candidate =
        QDir::cleanPath(dir.filePath(baseName + QStringLiteral("_1bit") + extension));
    // If scan_1bit.pdf belongs to another intake file, the first round moves on to
    // scan_1bit_2.pdf, and the second accepts it when it has no owner and does not exist.
    for (qint64 n = 2;; ++n) {
        const QString owner = reservedOutputPaths.value(candidate.toLower());
        if (owner == source) break;
        if (owner.isEmpty() && !QFileInfo::exists(candidate)) break;
        candidate = QDir::cleanPath(dir.filePath(
            QStringLiteral("%1_1bit_%2%3").arg(baseName, QString::number(n), extension)));
    }
    reservedOutputPaths.insert(candidate.toLower(), source);
    return candidate;
}

}  // namespace Tessivo
