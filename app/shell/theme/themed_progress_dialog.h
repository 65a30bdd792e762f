// The progress dialog of the program's long operations (file import, document splitting,
// batch OCR indexing, the unified export), in the colours of the current theme.
#pragma once

#include <QString>

class QProgressDialog;
class QWidget;

namespace Tessivo {

// A new application-modal QProgressDialog, child of `parent` (the caller deletes it when
// done): window title `title`, label `labelText`, a "Cancel" button, range 0..max(maximum,
// 1), shown at the first setValue (minimum duration 0), at least 420 pixels wide, with the
// dialog style sheet of the current theme and its own panel and label colours.
QProgressDialog* makeThemedProgressDialog(const QString& title, const QString& labelText,
                                          int maximum, QWidget* parent);

}  // namespace Tessivo
