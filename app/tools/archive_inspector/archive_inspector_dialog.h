// The window of "Inspect / Verify PDF/A-3 Compliance Archive": a verdict banner over the
// SHA-256 checks of every embedded file, the list of files with a tick or cross each, a
// preview (picture, text or a binary note) with the details and digests of the selected
// file, and extraction of one file or all of them.
//
// Everything shown comes from a file the user picked, which may be hostile: names, types,
// relationships and text previews are shown as plain text, never as rich text, and files
// are extracted only under their last name part (extraction_file_names.h).
//
// Run modally by ArchiveInspectorFeature::inspect; questions and file dialogs go through
// prompts(). GUI thread only.
#pragma once

#include "core/writers/pdfa3_archive_reader.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QListWidget;
class QScrollArea;

namespace Tessivo {

class ArchiveInspectorDialog : public QDialog {
public:
    // `inspection`: the reader's result, with at least one attachment; kept, with every
    // file's bytes, for the dialog's life. `pdfPath`: the inspected file, whose name goes in
    // the title and whose folder is proposed for extraction. `reportStatus` (may be empty)
    // is given the translated report of each single extraction. Builds the window and shows
    // the first file.
    ArchiveInspectorDialog(TessivoCore::Export::PdfA3Inspection inspection, const QString& pdfPath,
                           std::function<void(const QString& text)> reportStatus, QWidget* parent);

    // Shows the preview and details of attachment `row` (0-based, list order); nothing for
    // a row out of range.
    void showAttachmentDetails(int row);
    // Asks for a path and writes the selected file there. A file that cannot be written
    // (opened, written whole or put in place) gives "Extract Failed"; an earlier file at
    // the path is then kept.
    void extractSelectedAttachment();
    // Asks for a folder and writes every file into it, numbering repeated names; the report
    // counts the files actually written. A file that cannot be written is skipped.
    void extractAllAttachments();

private:
    void buildWindow();
    void fillList();
    void showPreview(const TessivoCore::Export::PdfA3Attachment& attachment);

    TessivoCore::Export::PdfA3Inspection inspection;
    QString pdfPath;
    std::function<void(const QString& text)> reportStatus;
    QLabel* bannerLabel = nullptr;
    QListWidget* fileList = nullptr;
    QScrollArea* previewArea = nullptr;
    QLabel* previewLabel = nullptr;
    QLabel* detailLabel = nullptr;

    friend class ArchiveInspectorDialogTestAccess;
};

}  // namespace Tessivo
