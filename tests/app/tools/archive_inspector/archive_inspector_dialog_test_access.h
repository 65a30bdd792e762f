// The archive inspector tests' way into ArchiveInspectorDialog's widgets.
#pragma once

#include "app/tools/archive_inspector/archive_inspector_dialog.h"

#include <QLabel>
#include <QListWidget>

namespace Tessivo {

// Hands a test the dialog's live label and list pointers, so it can read what is shown and change
// the selected row, but only while the dialog exists.
class ArchiveInspectorDialogTestAccess {
public:
    static QLabel* banner(ArchiveInspectorDialog& d) { return d.bannerLabel; }
    static QListWidget* fileList(ArchiveInspectorDialog& d) { return d.fileList; }
    static QLabel* preview(ArchiveInspectorDialog& d) { return d.previewLabel; }
    static QLabel* details(ArchiveInspectorDialog& d) { return d.detailLabel; }
};

}  // namespace Tessivo
