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

// Shows `label` and `value` in `dialog` (shown now if it is not). Unlike
// QProgressDialog::setValue on a modal dialog it runs no events, so a long task that reports
// from the event loop is never re-entered. GUI thread.
void showProgressQuietly(QProgressDialog& dialog, const QString& label, int value);

}  // namespace Tessivo
