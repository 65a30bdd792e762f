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
    window.commandBindings().bind(CommandId::InspectPdfA3Archive, [this] { inspect(); });
}

void ArchiveInspectorFeature::inspect()
{
    const QString folder =
        ProgramSettings()
            .value(QStringLiteral("export/lastDirectory"),
                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .toString();
    const QString path = prompts().openFileName(
        window.dialogParent(), QStringLiteral("Inspect / Verify PDF/A-3 Compliance Archive"),
        folder, QStringLiteral("PDF Documents (*.pdf)"));
    if (path.isEmpty()) return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    TessivoCore::Export::PdfA3Inspection inspection =
        TessivoCore::Export::inspect_pdfa3_archive(path.toStdString());
    QApplication::restoreOverrideCursor();

    MessagePrompt refusal;
    refusal.parent = window.dialogParent();
    if (!inspection.validPdf) {
        refusal.icon = QMessageBox::Warning;
        refusal.title = QStringLiteral("Invalid PDF");
        refusal.text = QStringLiteral(
            "The selected file is not a valid PDF document or exceeds the 256 MB inspection "
            "limit.");
        prompts().ask(refusal);
        return;
    }
    if (inspection.attachments.empty()) {
        refusal.icon = QMessageBox::Information;
        refusal.title = QStringLiteral("No Embedded Originals Found");
        refusal.text =
            QStringLiteral(
                "'%1' is a valid PDF, but it does not contain any embedded PDF/A-3 source "
                "attachments.\n\nTo embed unaltered originals for future reconciliation, select "
                "the 'Compliance Archive (PDF/A-3)' profile or check 'Embed original unaltered "
                "scan inside PDF' in Export Studio.")
                .arg(QFileInfo(path).fileName());
        prompts().ask(refusal);
        return;
    }
    ArchiveInspectorDialog dialog(
        std::move(inspection), path,
        [this](const QString& text) { window.showStatusAsGiven(text, 4000); },
        window.dialogParent());
    prompts().runDialog(dialog);
}

}  // namespace Tessivo
