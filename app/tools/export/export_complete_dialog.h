// The dialogs that end an export: on success what was written, where, and buttons to open
// the result or show it in the file manager; on failure a critical box. Shown by the export
// engine and the single-page save. GUI thread.
#pragma once

#include <QString>

class QWidget;

namespace Tessivo {

// Modal "Export Complete" dialog on `parent` in the current theme: the headline, the details
// (left out when empty), the path with native separators, and "Open Folder" (isFolder) or
// "Open Exported File" with "Show in Explorer", and "Done". Returns when it is closed.
void showExportCompleteDialog(QWidget* parent, const QString& headline, const QString& details,
                              const QString& path, bool isFolder);

// A critical message box on `parent` with an OK button; `cause` (the writer's error, naming
// the file and the system's reason) stands under the text as its informative text.
void showFailureBox(QWidget* parent, const QString& title, const QString& text,
                    const QString& cause = QString());

}  // namespace Tessivo
