// The export commands: the quick PDF, TIFF and OCR text exports with one save dialog, Save As
// (TIFF, PNG or PDF; the whole batch or the current page) and the export dialog's openers.

#include "app/tools/export/export_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"

#include "app/shell/format_byte_size.h"
#include "app/shell/prompts.h"
#include "app/shell/settings_stores.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/window_actions.h"
#include "app/shell/window_services.h"
#include "app/tools/export/bitonal_png.h"
#include "app/tools/export/cleaned_base_name.h"
#include "app/tools/export/export_complete_dialog.h"
#include "app/tools/export/export_dialog.h"
#include "app/tools/export/export_directory.h"
#include "app/tools/export/unified_export_options.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace Tessivo {

namespace {

// The Save As dialog lists these strings and hands one back, and formatOfFilter compares the whole
// text, so every use must go through the constants.
const QString kTiffSaveFilter = QStringLiteral("1-Bit Cleaned TIFF - CCITT Group 4 (*.tif *.tiff)");
const QString kPngSaveFilter = QStringLiteral("1-Bit Cleaned PNG Image (*.png)");
const QString kPdfSaveFilter = QStringLiteral("Searchable 1-Bit PDF (*.pdf)");

// The chosen file, remembered as the export folder; empty when the user cancelled.
QString askExportFile(QWidget* parent, const QString& baseName, const QString& suffix,
                      const QString& caption, const QString& filter)
{
    // `suffix` brings its own dot and may hold more than an extension: "scan" with "_OCR.txt" is
    // proposed as "scan_OCR.txt". It shapes only the proposal; the name the user settles on is
    // returned as it is.
    const QString proposal = QDir(defaultExportDirectory()).filePath(baseName + suffix);
    const QString file = prompts().saveFileName(parent, caption, proposal, filter, nullptr);
    // A cancelled dialog leaves the remembered folder alone.
    if (!file.isEmpty()) rememberExportDirectory(file);
    return file;
}

// `cause` is the lower-level error, left out when the caller has none to give.
void reportSaveFailure(QWidget* parent, const QString& text, const QString& cause = QString())
{
    showFailureBox(parent, QStringLiteral("Save Failed"), text, cause);
}

// The Save As file and its format ("tif", "png" or "pdf"); an empty file when the user
// cancelled.
struct ProcessedSaveChoice {
    // The full path; unless cancelled, it ends in one of the suffixes askProcessedSaveFile knows.
    QString file;
    // Stays empty on a cancel, so callers test `file` first. A name ending in ".tiff" also gives
    // "tif".
    QString format;
};

// The suffix of the format `filter` stands for, without the dot.
QString formatOfFilter(const QString& filter)
{
    // Whatever is neither the PNG nor the PDF filter counts as TIFF, an empty string included.
    if (filter == kPngSaveFilter) return QStringLiteral("png");
    return filter == kPdfSaveFilter ? QStringLiteral("pdf") : QStringLiteral("tif");
}

// Asks for the file to save under, proposing `baseName` in the export folder with the format
// used last; a name without a known suffix takes the chosen filter's.
ProcessedSaveChoice askProcessedSaveFile(QWidget* parent, const QString& baseName,
                                         bool currentPageOnly)
{
    // Lowered because the comparisons below are case-sensitive; an unknown stored value ends up at
    // the TIFF filter.
    const QString remembered =
        ProgramSettings()
            .value(QStringLiteral("export/quickSaveExt"), QStringLiteral("tif"))
            .toString()
            .toLower();
    // Goes in as the filter to start with and comes back as the one the user picked. The proposed
    // name is built before the dialog opens, so it follows the remembered format: "pdf" and "scan"
    // give "scan.pdf".
    QString selectedFilter = remembered == QStringLiteral("png")   ? kPngSaveFilter
                             : remembered == QStringLiteral("pdf") ? kPdfSaveFilter
                                                                   : kTiffSaveFilter;
    ProcessedSaveChoice choice;
    choice.file = prompts().saveFileName(
        parent,
        currentPageOnly ? QStringLiteral("Save Processed Page As")
                        : QStringLiteral("Save Processed Document As"),
        QDir(defaultExportDirectory())
            .filePath(baseName + QLatin1Char('.') + formatOfFilter(selectedFilter)),
        QStringList{kTiffSaveFilter, kPngSaveFilter, kPdfSaveFilter}.join(QStringLiteral(";;")),
        &selectedFilter);
    // On a cancel the format stays empty and the filter is not looked at.
    if (choice.file.isEmpty()) return choice;

    // A known suffix in the name wins over the filter: "scan.PNG" under the PDF filter is saved as
    // PNG. Only this copy is lowered; the file keeps the case the user typed.
    const QString lower = choice.file.toLower();
    if (lower.endsWith(QStringLiteral(".png"))) {
        choice.format = QStringLiteral("png");
    } else if (lower.endsWith(QStringLiteral(".pdf"))) {
        choice.format = QStringLiteral("pdf");
    } else if (lower.endsWith(QStringLiteral(".tif")) || lower.endsWith(QStringLiteral(".tiff"))) {
        choice.format = QStringLiteral("tif");
    } else {
        // An unknown ending is kept and the suffix added after it, since the dot may belong to the
        // name: "notes.v2" under the PNG filter becomes "notes.v2.png".
        choice.format = formatOfFilter(selectedFilter);
        choice.file += QLatin1Char('.') + choice.format;
    }
    return choice;
}

}  // namespace

// Connects each export command to its method. The lambdas hold `this`, so the feature must stay
// alive at the same address for as long as the bindings can fire.
ExportFeature::ExportFeature(WindowServices& window) : window(window)
{
    CommandBindings& bindings = window.commandBindings();
    bindings.bind(CommandId::ExportPdf, [this] { exportPdf(); });
    bindings.bind(CommandId::ExportTiff, [this] { exportTiff(); });
    bindings.bind(CommandId::ExportBatchOcrText, [this] { exportBatchOcrText(); });
    // This command and the next share one method; the flag says whether the current page alone is
    // meant.
    bindings.bind(CommandId::SaveProcessedAs, [this] { saveProcessedAs(false); });
    bindings.bind(CommandId::SaveCurrentPageAs, [this] { saveProcessedAs(true); });
    bindings.bind(CommandId::ExportStudio, [this] { openExportStudio(); });
    bindings.bind(CommandId::ExportSelectedPages, [this] { exportSelectedPages(); });
    bindings.bind(CommandId::ExportIndividualPages, [this] { exportIndividualPages(); });
}

// Gathers the options from the window's toggles and the stored settings, without the export
// dialog, and hands them to execute. An empty batch or a cancelled dialog ends it silently.
void ExportFeature::exportPdf()
{
    if (window.pageBatch().isEmpty()) return;
    // A window without the OCR action counts as having it switched on; a missing embedOriginals
    // action, below, counts as off.
    const bool ocrLayer = !window.actions().ocrLayer || window.actions().ocrLayer->isChecked();
    const QString file =
        askExportFile(window.dialogParent(), cleanedBaseName(window.defaultExportBaseName(false)),
                      QStringLiteral(".pdf"),
                      ocrLayer ? QStringLiteral("Export Searchable 1-Bit PDF")
                               : QStringLiteral("Export 1-Bit Compressed PDF"),
                      QStringLiteral("PDF Documents (*.pdf)"));
    if (file.isEmpty()) return;

    UnifiedExportOptions options;
    // The kinds set in these commands are 0 for PDF, 1 for TIFF, 2 for one file per page and 3 for
    // the OCR text.
    options.kind = 0;
    options.runOcr = ocrLayer;
    // This switch only supplies the fallback for the encoding mode read next: false with no stored
    // mode gives mode 1, while a stored mode 2 holds whatever the switch says.
    const bool storedG4 =
        readSettingWithFallback(QStringLiteral("export/pdfCcittG4"), true).toBool();
    const int mode =
        readSettingWithFallback(QStringLiteral("export/pdfEncodingMode"), storedG4 ? 0 : 1).toInt();
    // Mode 0 sets the first flag and mode 2 the second; with mode 1, or another number, both are
    // false.
    options.ccittG4 = mode == 0;
    options.mrc = mode == 2;
    // Embedding the originals turns PDF/A on as well, whatever the stored PDF/A setting says.
    if (window.actions().embedOriginals && window.actions().embedOriginals->isChecked()) {
        options.pdfA3Originals = true;
        options.pdfA = true;
    } else {
        options.pdfA =
            readSettingWithFallback(QStringLiteral("export/pdfACompliant"), false).toBool();
    }
    options.author = readSettingWithFallback(QStringLiteral("export/defaultAuthor"), QString())
                         .toString()
                         .trimmed();
    // The title is filled in only when PDF/A or an author asks for document details. Only the last
    // suffix is dropped: "report.v2.pdf" gives "report.v2".
    if (options.pdfA || !options.author.isEmpty())
        options.title = QFileInfo(file).completeBaseName();
    options.outputPath = file;
    execute(options);
}

// Sets the kind and the path alone; the other options keep their defaults.
void ExportFeature::exportTiff()
{
    if (window.pageBatch().isEmpty()) return;
    const QString file =
        askExportFile(window.dialogParent(), cleanedBaseName(window.defaultExportBaseName(false)),
                      QStringLiteral(".tif"), QStringLiteral("Export 1-Bit CCITT G4 TIFF"),
                      QStringLiteral("TIFF Documents (*.tif *.tiff)"));
    if (file.isEmpty()) return;
    UnifiedExportOptions options;
    options.kind = 1;
    options.outputPath = file;
    execute(options);
}

void ExportFeature::exportBatchOcrText()
{
    if (window.pageBatch().isEmpty()) return;
    // The base name is proposed without cleanedBaseName here, unlike in the PDF and TIFF exports.
    const QString file = askExportFile(
        window.dialogParent(), window.defaultExportBaseName(false), QStringLiteral("_OCR.txt"),
        QStringLiteral("Export Batch OCR Plain Text"), QStringLiteral("Plain Text Files (*.txt)"));
    if (file.isEmpty()) return;
    UnifiedExportOptions options;
    options.kind = 3;
    options.outputPath = file;
    execute(options);
}

// Asks for a file, then splits by format: PNG goes to saveProcessedPng, PDF and TIFF go through
// execute.
void ExportFeature::saveProcessedAs(bool currentPageOnly)
{
    // Tested before the empty batch, so that no message box comes up while the window is busy.
    if (!window.commandState().idle()) return;
    if (window.pageBatch().isEmpty()) {
        MessagePrompt box;
        box.parent = window.dialogParent();
        box.icon = QMessageBox::Information;
        box.title = QStringLiteral("Save Processed Document");
        box.text = QStringLiteral("Scan or open a document page before saving.");
        prompts().ask(box);
        return;
    }

    QString base = cleanedBaseName(window.defaultExportBaseName(false));
    // A one-page batch needs no page number. The index counts from 0 and the name from 1, so index
    // 2 gives "_p3"; the validity check keeps an index of -1 from giving "_p0".
    if (currentPageOnly && window.pageBatch().size() > 1 && validCurrentPage())
        base += QStringLiteral("_p%1").arg(window.pageBatch().currentIndex() + 1);
    const ProcessedSaveChoice choice =
        askProcessedSaveFile(window.dialogParent(), base, currentPageOnly);
    if (choice.file.isEmpty()) return;
    // Done here because askProcessedSaveFile, unlike askExportFile, does not remember the folder.
    rememberExportDirectory(choice.file);
    // Stored before anything is written, so the next dialog proposes this format even if the save
    // fails.
    ProgramSettings().setValue(QStringLiteral("export/quickSaveExt"), choice.format);

    if (choice.format == QStringLiteral("png")) {
        saveProcessedPng(choice.file, currentPageOnly);
        return;
    }
    UnifiedExportOptions options;
    options.selectedOnly = currentPageOnly;
    options.outputPath = choice.file;
    if (choice.format == QStringLiteral("pdf")) {
        options.kind = 0;
        // The same reading of the toggle as in exportPdf. The encoding is fixed to G4 here; the
        // stored encoding mode, PDF/A setting and author are not consulted.
        options.runOcr = !window.actions().ocrLayer || window.actions().ocrLayer->isChecked();
        options.ccittG4 = true;
    } else {
        options.kind = 1;
    }
    execute(options);
}

// True for an index from 0 to size - 1, hence false for an empty batch.
bool ExportFeature::validCurrentPage() const
{
    return window.pageBatch().currentIndex() >= 0 &&
           window.pageBatch().currentIndex() < window.pageBatch().size();
}

// A PNG holds one page, so a batch of several becomes a page files export, while a single page is
// written directly, without execute. The batch must not be empty; saveProcessedAs sees to that.
void ExportFeature::saveProcessedPng(const QString& file, bool currentPageOnly)
{
    if (!currentPageOnly && window.pageBatch().size() != 1) {
        const QFileInfo chosen(file);
        UnifiedExportOptions options;
        options.kind = 2;
        options.pageFormat = 1;
        // The chosen file is split into folder and prefix: "out/scan.png" gives the folder "out"
        // as an absolute path and the prefix "scan", to which startPageFilesExport adds the page
        // numbers.
        options.outputPath = chosen.absolutePath();
        options.pageFilePrefix = chosen.completeBaseName();
        execute(options);
        return;
    }
    // Falls back to the first page when the current index points at none.
    const int row = validCurrentPage() ? window.pageBatch().currentIndex() : 0;
    // The page's image has to be in memory before it is read below.
    if (!window.pageBatch().ensureResident(row)) {
        reportSaveFailure(window.dialogParent(),
                          QStringLiteral("Could not load page data for saving."));
        return;
    }
    const BatchPage& page = window.pageBatch().page(row);
    QString error;
    if (!writeBitonalPng(page.bitonalImage, page.dpi, file, error)) {
        reportSaveFailure(
            window.dialogParent(),
            QStringLiteral("Could not write PNG file to:\n%1").arg(QDir::toNativeSeparators(file)),
            error);
        return;
    }
    window.pageBatch().setUnsavedChanges(false);
    window.showStatus(QStringLiteral("Saved 1-bit PNG: %1").arg(QFileInfo(file).fileName()), 4000);
    showExportCompleteDialog(window.dialogParent(), QStringLiteral("Processed PNG Saved"),
                             QStringLiteral("1 page • %1 • 1-Bit Monochrome PNG (%2 DPI)")
                                 .arg(formatByteSize(QFileInfo(file).size()))
                                 .arg(page.dpi),
                             file, false);
}

// Runs the dialog modally and executes what it returns. `followOcrToggle` lets the dialog's OCR
// choice change the window's toggle too.
void ExportFeature::runExportDialog(int initialFormat, bool followOcrToggle)
{
    // The dialog opens on the whole batch, so its names start from the batch's first page.
    ExportDialog dialog(
        static_cast<int>(window.pageBatch().size()),
        static_cast<int>(window.selectedPageRows().size()), window.defaultExportBaseName(true),
        initialFormat, !window.actions().ocrLayer || window.actions().ocrLayer->isChecked(),
        window.dialogParent(), window.pageBatch().documentCount(),
        window.actions().embedOriginals && window.actions().embedOriginals->isChecked());
    // A rejected dialog leaves the toggle as it was.
    if (prompts().runDialog(dialog) != QDialog::Accepted) return;
    const UnifiedExportOptions options = dialog.options();
    // Only a PDF export carries the choice back, and only if the window has the action.
    if (followOcrToggle && options.kind == 0 && window.actions().ocrLayer)
        window.actions().ocrLayer->setChecked(options.runOcr);
    execute(options);
}

void ExportFeature::openExportStudio()
{
    // As in saveProcessedAs, a busy window gets no message.
    if (!window.commandState().idle()) return;
    if (window.pageBatch().isEmpty()) {
        MessagePrompt box;
        box.parent = window.dialogParent();
        box.icon = QMessageBox::Information;
        box.title = QStringLiteral("Export Studio");
        box.text = QStringLiteral("Scan or open document pages before exporting.");
        prompts().ask(box);
        return;
    }
    // Format 1 is passed on; whatever else the quick export is set to opens the dialog on 0.
    runExportDialog(window.quickExportFormat() == 1 ? 1 : 0, true);
}

void ExportFeature::exportSelectedPages()
{
    // `false` keeps the OCR choice to this one export, and the window's toggle stays put.
    runExportDialog(0, false);
}

void ExportFeature::exportIndividualPages()
{
    // Returns without a message, where openExportStudio explains itself.
    if (window.pageBatch().isEmpty()) return;
    runExportDialog(2, false);
}

}  // namespace Tessivo
