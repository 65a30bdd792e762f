// The folder export files are proposed in, remembered as "export/lastDirectory" in the
// program's settings store. GUI thread.
#pragma once

#include <QString>

namespace Tessivo {

// The first existing folder of: "export/lastDirectory" (trimmed), the Desktop folder, the
// Documents folder; else the home folder, whether it exists or not.
QString defaultExportDirectory();

// Stores the absolute folder of `filePath` as "export/lastDirectory" when it exists;
// otherwise stores nothing.
void rememberExportDirectory(const QString& filePath);

}  // namespace Tessivo
