/*
 * Picks the folder that exports are proposed in and records the folder of a chosen file. Both
 * directions share one settings key and accept only folders that exist, apart from the home folder
 * as the last resort.
 */
#include "app/tools/export/export_directory.h"

#include "app/shell/settings_stores.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Tessivo {

namespace {

const QString kLastDirectoryKey = QStringLiteral("export/lastDirectory");

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

QString defaultExportDirectory()
{
    const QString remembered = ProgramSettings().value(kLastDirectoryKey).toString().trimmed();
    if (isFolder(remembered)) return remembered;
    for (const auto location :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (isFolder(folder)) return folder;
    }
    return QDir::homePath();
}

void rememberExportDirectory(const QString& filePath)
{
    // Drops the last path component, so the file itself need not exist.
    const QString folder = QFileInfo(filePath).absolutePath();
    if (isFolder(folder)) ProgramSettings().setValue(kLastDirectoryKey, folder);
}

}  // namespace Tessivo
