// The dialog that ends a successful export: what was written, where, and buttons to open
// the result or show it in the file manager. Shown by the export engine and the single-page
// save. GUI thread.
#pragma once

#include <QString>

class QWidget;

namespace Tessivo {

// Modal "Export Complete" dialog on `parent` in the current theme: the headline, the details
// (left out when empty), the path with native separators, and "Open Folder" (isFolder) or
// "Open Exported File" with "Show in Explorer", and "Done". Returns when it is closed.
void showExportCompleteDialog(QWidget* parent, const QString& headline, const QString& details,
                              const QString& path, bool isFolder);

}  // namespace Tessivo
