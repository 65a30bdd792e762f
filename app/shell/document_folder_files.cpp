/*
 * Lists a folder's importable files by matching name patterns; file contents are not read.
 */
#include "app/shell/document_folder_files.h"

#include <QDir>

namespace Tessivo {

QStringList documentFilesInFolder(const QString& folder)
{
    const QDir dir(folder);
    // QDir::Name alone compares case-sensitively: "B..." comes before "a...".
    const QStringList names =
        dir.entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                       QStringLiteral("*.tif"), QStringLiteral("*.tiff"), QStringLiteral("*.bmp"),
                       QStringLiteral("*.pdf")},
                      QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    QStringList paths;
    // entryList returns bare names, which would otherwise be resolved against the process's
    // working directory: "a.png" in /scans becomes "/scans/a.png".
    for (const QString& name : names) paths.append(dir.absoluteFilePath(name));
    return paths;
}

}  // namespace Tessivo
