// The document files a folder contributes to an import: its regular files whose names end
// in a supported document suffix, without subfolders. Used by the open-folder command and
// by dropped folders.
#pragma once

#include <QString>
#include <QStringList>

namespace Tessivo {

// Absolute paths of the files of `folder` matching "*.png", "*.jpg", "*.jpeg", "*.tif",
// "*.tiff", "*.bmp", "*.pdf" (any letter case), in the folder listing's name order (case
// sensitive: "B..." before "a..."); hidden files are left out. Empty for a missing or
// unreadable folder.
QStringList documentFilesInFolder(const QString& folder);

}  // namespace Tessivo
