// MainWindow's export commands: the quick PDF, TIFF and OCR text exports with one save
// dialog, Save As (TIFF, PNG or PDF; the whole batch or the current page) and the export
// dialog's openers.

#include "app/shell/main_window.h"

#include "app/shell/format_byte_size.h"
#include "app/shell/prompts.h"
#include "app/shell/settings_stores.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/tools/export/bitonal_png.h"
#include "app/tools/export/cleaned_base_name.h"
#include "app/tools/export/export_complete_dialog.h"
#include "app/tools/export/export_dialog.h"
#include "app/tools/export/export_directory.h"
#include "app/tools/export/main_window_export.h"
#include "app/tools/export/unified_export_options.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

namespace Tessivo {

namespace {

// formatOfFilter compares these texts whole and the Save As dialog gets the same constants as its
// list, so both uses have to share one wording. A filter text that differs in a single character
// would be taken for TIFF.
const QString kTiffSaveFilter = QStringLiteral("1-Bit Cleaned TIFF - CCITT Group 4 (*.tif *.tiff)");
const QString kPngSaveFilter = QStringLiteral("1-Bit Cleaned PNG Image (*.png)");
const QString kPdfSaveFilter = QStringLiteral("Searchable 1-Bit PDF (*.pdf)");

// The chosen file, remembered as the export folder; empty when the user cancelled.
QString askExportFile(QWidget* parent, const QString& baseName, const QString& suffix,
                      const QString& caption, const QString& filter)
{
    // `suffix` brings its own dot or tail, as nothing is inserted between the two parts: "Scan"
    // with ".pdf" proposes "Scan.pdf", and with "_OCR.txt" it proposes "Scan_OCR.txt".
    const QString proposal = QDir(defaultExportDirectory()).filePath(baseName + suffix);
    const QString file = prompts().saveFileName(parent, caption, proposal, filter, nullptr);
    // A cancelled dialog returns an empty name, which must not replace the remembered folder.
    if (!file.isEmpty()) rememberExportDirectory(file);
    return file;
}

void reportSaveFailure(QWidget* parent, const QString& text, const QString& cause = QString())
{
    showFailureBox(parent, QStringLiteral("Save Failed"), text, cause);
}

// The Save As file and its format ("tif", "png" or "pdf"); an empty file when the user
// cancelled.
struct ProcessedSaveChoice {
    QString file;
    // Stays empty when the user cancelled, so callers test `file` before they branch on the
    // format.
    QString format;
};

// The suffix of the format `filter` stands for, without the dot.
QString formatOfFilter(const QString& filter)
{
    // TIFF is the fallback: a filter that equals neither the PNG nor the PDF text, an empty one
    // included, gives "tif".
    if (filter == kPngSaveFilter) return QStringLiteral("png");
    return filter == kPdfSaveFilter ? QStringLiteral("pdf") : QStringLiteral("tif");
}

// Asks for the file to save under, proposing `baseName` in the export folder with the format
// used last; a name without a known suffix takes the chosen filter's.
ProcessedSaveChoice askProcessedSaveFile(QWidget* parent, const QString& baseName,
                                         bool currentPageOnly)
{
    // Lowercased so that a stored "PNG" still matches the comparisons below. A value that is
    // neither "png" nor "pdf" starts the dialog on TIFF.
    const QString remembered =
        ProgramSettings()
            .value(QStringLiteral("export/quickSaveExt"), QStringLiteral("tif"))
            .toString()
            .toLower();
    // Works in both directions: it sets the filter the dialog starts on and the proposed suffix,
    // and its address is passed on so that the filter chosen there can be read afterwards.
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
    if (choice.file.isEmpty()) return choice;

    // A known suffix in the typed name wins over the chosen filter: "scan.PDF" under the TIFF
    // filter is saved as PDF. Only this copy is lowercased, so the file keeps the spelling the
    // user gave it.
    const QString lower = choice.file.toLower();
    if (lower.endsWith(QStringLiteral(".png"))) {
        choice.format = QStringLiteral("png");
    } else if (lower.endsWith(QStringLiteral(".pdf"))) {
        choice.format = QStringLiteral("pdf");
    } else if (lower.endsWith(QStringLiteral(".tif")) || lower.endsWith(QStringLiteral(".tiff"))) {
        choice.format = QStringLiteral("tif");
    } else {
        // Reached when the name ends in none of the four known suffixes, even if it contains a
        // dot: "report.v2" under the PNG filter becomes "report.v2.png".
        choice.format = formatOfFilter(selectedFilter);
        choice.file += QLatin1Char('.') + choice.format;
    }
    return choice;
}

}  // namespace

// Builds a PDF request for the whole batch from the window's toggles and the stored settings. The
// file is asked for first, so a cancelled dialog ends the command before any setting is read.
void MainWindow::onExportPdf()
{
    if (batch->isEmpty()) return;
    // A window without this action counts as having the text layer on, the same rule
    // onSaveProcessedAs and the export dialog follow.
    const bool ocrLayer = !windowActions.ocrLayer || windowActions.ocrLayer->isChecked();
    const QString file =
        askExportFile(this, cleanedBaseName(defaultExportBaseName()), QStringLiteral(".pdf"),
                      ocrLayer ? QStringLiteral("Export Searchable 1-Bit PDF")
                               : QStringLiteral("Export 1-Bit Compressed PDF"),
                      QStringLiteral("PDF Documents (*.pdf)"));
    if (file.isEmpty()) return;

    UnifiedExportOptions options;
    options.kind = 0;
    options.runOcr = ocrLayer;
    // This yes/no value only supplies the default for the mode read next: with no mode stored,
    // true gives mode 0 and false gives mode 1. A stored mode overrides it.
    const bool storedG4 =
        readSettingWithFallback(QStringLiteral("export/pdfCcittG4"), true).toBool();
    const int mode =
        readSettingWithFallback(QStringLiteral("export/pdfEncodingMode"), storedG4 ? 0 : 1).toInt();
    // Mode 0 is CCITT G4 and mode 2 is mixed raster. Another value, such as 1, clears both flags,
    // which the request defines as Flate.
    options.ccittG4 = mode == 0;
    options.mrc = mode == 2;
    // Embedding the originals implies PDF/A, so both flags are set together and the stored PDF/A
    // choice is consulted only when the toggle is off or absent.
    if (windowActions.embedOriginals && windowActions.embedOriginals->isChecked()) {
        options.pdfA3Originals = true;
        options.pdfA = true;
    } else {
        options.pdfA =
            readSettingWithFallback(QStringLiteral("export/pdfACompliant"), false).toBool();
    }
    // Trimmed so that an author made of spaces counts as none in the title test below.
    options.author = readSettingWithFallback(QStringLiteral("export/defaultAuthor"), QString())
                         .toString()
                         .trimmed();
    // The title is the file name up to its last dot, so "Report.v2.pdf" gives "Report.v2". A plain
    // PDF without an author keeps an empty title.
    if (options.pdfA || !options.author.isEmpty())
        options.title = QFileInfo(file).completeBaseName();
    options.outputPath = file;
    MainWindowExport(*this).execute(options);
}

// Only the kind and the path are set. The defaults of the request do the rest: the whole batch,
// unsplit, in one file.
void MainWindow::onExportTiff()
{
    if (batch->isEmpty()) return;
    const QString file =
        askExportFile(this, cleanedBaseName(defaultExportBaseName()), QStringLiteral(".tif"),
                      QStringLiteral("Export 1-Bit CCITT G4 TIFF"),
                      QStringLiteral("TIFF Documents (*.tif *.tiff)"));
    if (file.isEmpty()) return;
    UnifiedExportOptions options;
    options.kind = 1;
    options.outputPath = file;
    MainWindowExport(*this).execute(options);
}

void MainWindow::onExportBatchOcrText()
{
    if (batch->isEmpty()) return;
    // The base name is used as it comes, without the cleanedBaseName step of the PDF and TIFF
    // commands, since the transcript holds text and not cleaned images.
    const QString file = askExportFile(this, defaultExportBaseName(), QStringLiteral("_OCR.txt"),
                                       QStringLiteral("Export Batch OCR Plain Text"),
                                       QStringLiteral("Plain Text Files (*.txt)"));
    if (file.isEmpty()) return;
    UnifiedExportOptions options;
    options.kind = 3;
    options.outputPath = file;
    MainWindowExport(*this).execute(options);
}

// The form without an argument stands for the whole batch.
void MainWindow::onSaveProcessedAs()
{
    onSaveProcessedAs(false);
}

// Asks for file and format once, then splits: PNG goes to saveProcessedPng, which may write the
// file itself, while PDF and TIFF become a request for the export engine.
void MainWindow::onSaveProcessedAs(bool currentPageOnly)
{
    // A running operation makes the command return silently; the empty batch below is explained to
    // the user instead.
    if (!runState->idle()) return;
    if (batch->isEmpty()) {
        MessagePrompt box;
        box.parent = this;
        box.icon = QMessageBox::Information;
        box.title = QStringLiteral("Save Processed Document");
        box.text = QStringLiteral("Scan or open a document page before saving.");
        prompts().ask(box);
        return;
    }

    // The page number is counted from 1, so the page at index 2 proposes a name ending in "_p3". A
    // batch of one page gets no number, as there is nothing to tell apart.
    QString base = cleanedBaseName(defaultExportBaseName());
    if (currentPageOnly && batch->size() > 1 && validCurrentPage())
        base += QStringLiteral("_p%1").arg(batch->currentIndex() + 1);
    const ProcessedSaveChoice choice = askProcessedSaveFile(this, base, currentPageOnly);
    if (choice.file.isEmpty()) return;
    // askProcessedSaveFile stores nothing itself, so folder and format are remembered here, after
    // a cancel has been ruled out. This happens before the writing starts and therefore also holds
    // when the save fails later.
    rememberExportDirectory(choice.file);
    ProgramSettings().setValue(QStringLiteral("export/quickSaveExt"), choice.format);

    if (choice.format == QStringLiteral("png")) {
        saveProcessedPng(choice.file, currentPageOnly);
        return;
    }
    UnifiedExportOptions options;
    options.selectedOnly = currentPageOnly;
    options.outputPath = choice.file;
    if (choice.format == QStringLiteral("pdf")) {
        // Unlike onExportPdf, this path reads neither the stored encoding mode nor the PDF/A
        // settings or the embed toggle. Only the text layer follows the window.
        options.kind = 0;
        options.runOcr = !windowActions.ocrLayer || windowActions.ocrLayer->isChecked();
        options.ccittG4 = true;
    } else {
        options.kind = 1;
    }
    MainWindowExport(*this).execute(options);
}

// False for an empty batch too, where no index is below the size of 0. Callers need this before
// using the current index as a row.
bool MainWindow::validCurrentPage() const
{
    return batch->currentIndex() >= 0 && batch->currentIndex() < batch->size();
}

// Save As PNG: the current page (or the only one) as `file`; for a whole batch of several
// pages every page as its own PNG beside `file`, whose own name is not written.
void MainWindow::saveProcessedPng(const QString& file, bool currentPageOnly)
{
    // Several pages cannot share one PNG, so this case goes to the engine as one file per page.
    if (!currentPageOnly && batch->size() != 1) {
        const QFileInfo chosen(file);
        UnifiedExportOptions options;
        options.kind = 2;
        options.pageFormat = 1;
        // For this kind the path is a folder and the chosen name only lends its stem:
        // "/out/Scan.png" gives the folder "/out" and the prefix "Scan".
        options.outputPath = chosen.absolutePath();
        options.pageFilePrefix = chosen.completeBaseName();
        MainWindowExport(*this).execute(options);
        return;
    }
    // Without a valid current page the first row is taken. That row exists because
    // onSaveProcessedAs has already turned an empty batch away.
    const int row = validCurrentPage() ? batch->currentIndex() : 0;
    // The image may have been evicted, so it has to be loaded before the page's bitmap is read
    // below.
    if (!batch->ensureResident(row)) {
        reportSaveFailure(this, QStringLiteral("Could not load page data for saving."));
        return;
    }
    const BatchPage& page = batch->page(row);
    QString error;
    // `error` is filled by the writer and shown as the cause beside the path.
    if (!writeBitonalPng(page.bitonalImage, page.dpi, file, error)) {
        reportSaveFailure(
            this,
            QStringLiteral("Could not write PNG file to:\n%1").arg(QDir::toNativeSeparators(file)),
            error);
        return;
    }
    // Reached only after a successful write, so a failed one leaves the unsaved mark as it was.
    batch->setUnsavedChanges(false);
    showStatusMessage(statusBar(),
                      QStringLiteral("Saved 1-bit PNG: %1").arg(QFileInfo(file).fileName()), 4000);
    showExportCompleteDialog(this, QStringLiteral("Processed PNG Saved"),
                             QStringLiteral("1 page • %1 • 1-Bit Monochrome PNG (%2 DPI)")
                                 .arg(formatByteSize(QFileInfo(file).size()))
                                 .arg(page.dpi),
                             file, false);
}

// The export dialog started on `initialFormat`; runs the export it describes when
// accepted. With `followOcrToggle` a PDF export sets the OCR layer toggle.
void MainWindow::runExportDialog(int initialFormat, bool followOcrToggle)
{
    // The dialog opens on the whole batch, so its names start from the batch's first page.
    ExportDialog dialog(batch->size(), static_cast<int>(selectedPageRows().size()),
                        defaultExportBaseName(true), initialFormat,
                        !windowActions.ocrLayer || windowActions.ocrLayer->isChecked(), this,
                        batch->documentCount(),
                        windowActions.embedOriginals && windowActions.embedOriginals->isChecked());
    // Rejecting the dialog leaves the OCR toggle untouched and exports nothing.
    if (prompts().runDialog(dialog) != QDialog::Accepted) return;
    const UnifiedExportOptions options = dialog.options();
    if (followOcrToggle && options.kind == 0 && windowActions.ocrLayer)
        windowActions.ocrLayer->setChecked(options.runOcr);
    MainWindowExport(*this).execute(options);
}

void MainWindow::onOpenExportStudio()
{
    if (!runState->idle()) return;
    if (batch->isEmpty()) {
        MessagePrompt box;
        box.parent = this;
        box.icon = QMessageBox::Information;
        box.title = QStringLiteral("Export Studio");
        box.text = QStringLiteral("Scan or open document pages before exporting.");
        prompts().ask(box);
        return;
    }
    // A preference of 1 opens the dialog on TIFF; any other value opens it on PDF.
    runExportDialog(preferredExport == 1 ? 1 : 0, true);
}

// The export dialog for the selected pages, started on PDF.
void MainWindow::exportSelectedPages()
{
    runExportDialog(0, false);
}

void MainWindow::onExportIndividualPages()
{
    if (batch->isEmpty()) return;
    // Format 2 is the kind that writes one file per page.
    runExportDialog(2, false);
}

}  // namespace Tessivo
