/*
 * Binds one command to a modal sequence: ask for a PDF, let the archive reader inspect it, then
 * either explain in a message box why there is nothing to show or pass the result to
 * ArchiveInspectorDialog. Each step returns early when it has nothing to pass on, so the dialog
 * gets only a valid PDF with at least one attachment. The inspection runs on the calling thread,
 * so the window does not respond until it is done.
 */
#include "app/tools/archive_inspector/archive_inspector_feature.h"

#include "app/shell/commands/command_bindings.h"
#include "app/shell/prompts.h"
#include "app/shell/settings_stores.h"
#include "app/shell/window_services.h"
#include "app/tools/archive_inspector/archive_inspector_dialog.h"
#include "core/writers/pdfa3_archive_reader.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace Tessivo {

ArchiveInspectorFeature::ArchiveInspectorFeature(WindowServices& window) : window(window)
{
    // The handler captures `this`, so the feature must still exist whenever the command runs.
    window.commandBindings().bind(CommandId::InspectPdfA3Archive, [this] { inspect(); });
}

void ArchiveInspectorFeature::inspect()
{
    // The export folder is only read here: picking a PDF to inspect does not change where the next
    // export starts.
    const QString folder =
        ProgramSettings()
            .value(QStringLiteral("export/lastDirectory"),
                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .toString();
    const QString path = prompts().openFileName(
        window.dialogParent(), QStringLiteral("Inspect / Verify PDF/A-3 Compliance Archive"),
        folder, QStringLiteral("PDF Documents (*.pdf)"));
    if (path.isEmpty()) return;

    // Override cursors form a stack, so this call needs exactly one restore. It comes before the
    // message boxes and the dialog, which would otherwise show the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TessivoCore::Export::PdfA3Inspection inspection =
        TessivoCore::Export::inspect_pdfa3_archive(path.toStdString());
    QApplication::restoreOverrideCursor();

    if (!inspection.validPdf) {
        showMessage(window.dialogParent(), QMessageBox::Warning, QStringLiteral("Invalid PDF"),
                    QStringLiteral("The selected file is not a valid PDF document or exceeds the "
                                   "256 MB inspection limit."));
        return;
    }
    if (inspection.attachments.empty()) {
        showMessage(
            window.dialogParent(), QMessageBox::Information,
            QStringLiteral("No Embedded Originals Found"),
            QStringLiteral(
                "'%1' is a valid PDF, but it does not contain any embedded PDF/A-3 source "
                "attachments.\n\nTo embed unaltered originals for future reconciliation, select "
                "the 'Compliance Archive (PDF/A-3)' profile or check 'Embed original unaltered "
                "scan inside PDF' in Export Studio.")
                .arg(QFileInfo(path).fileName()));
        return;
    }
    // The inspection is moved into the dialog and must not be read after this line.
    ArchiveInspectorDialog dialog(
        std::move(inspection), path,
        [this](const QString& text) { window.showStatusAsGiven(text, 4000); },
        window.dialogParent());
    prompts().runDialog(dialog);
}

}  // namespace Tessivo
