// The unified export's start, and its documents: the batch, or its selected pages, written
// as PDF or G4 TIFF documents (one file, or one per split document) by the streaming writers.

#include "app/tools/export/export_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/split_document_names.h"
#include "app/shell/command_state.h"
#include "app/shell/format_byte_size.h"
#include "app/shell/window_services.h"
#include "app/tools/export/export_complete_dialog.h"
#include "app/tools/export/export_run.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace Tessivo {

namespace {

qint64 sizeOnDisk(const QString& path)
{
    return QFileInfo(path).size();
}

QString documentProgressTitle(bool pdf, bool split)
{
    if (pdf)
        return split ? QStringLiteral("Exporting Split PDF Documents")
                     : QStringLiteral("Exporting 1-Bit PDF");
    return split ? QStringLiteral("Exporting Split G4 TIFF Documents")
                 : QStringLiteral("Exporting CCITT Group 4 TIFF");
}

QString documentProgressLabel(bool pdf, bool runOcr)
{
    if (!pdf) return QStringLiteral("Encoding 1-bit CCITT Group 4 facsimile stream...");
    return runOcr ? QStringLiteral("Recognizing OCR & encoding 1-bit PDF stream...")
                  : QStringLiteral("Encoding 1-bit PDF stream...");
}

// The completion of a single-file export of `pages` pages to `run.options.outputPath`.
void announceDocument(WindowServices& window, const ExportRun& run, int pages)
{
    const UnifiedExportOptions& options = run.options;
    const QString size = formatByteSize(sizeOnDisk(options.outputPath));
    // Only kinds 0 and 1 are started as document exports, so anything but PDF is a TIFF here.
    if (options.kind != 0) {
        window.showStatus(QStringLiteral("CCITT G4 TIFF export complete."), 4000);
        showExportCompleteDialog(
            window.dialogParent(), QStringLiteral("CCITT G4 TIFF Export Complete"),
            QStringLiteral("%1 page(s) • %2 • CCITT Group 4 1-Bit TIFF").arg(pages).arg(size),
            options.outputPath, false);
        return;
    }
    window.showStatus(QStringLiteral("PDF export complete."), 4000);
    // archiveLabel follows encodingLabel directly, so it has to bring its own separator. The arg()
    // call with several strings fills all places in one pass, so a percent sign inside a label is
    // not taken for a placeholder.
    const QString details =
        options.runOcr
            ? QStringLiteral("%1 page(s) • %2 • %3%4 • %5 OCR words")
                  .arg(QString::number(pages), size, run.encodingLabel, run.archiveLabel,
                       QString::number(run.wordCount))
            : QStringLiteral("%1 page(s) • %2 • 1-Bit %3%4")
                  .arg(QString::number(pages), size, run.encodingLabel, run.archiveLabel);
    showExportCompleteDialog(window.dialogParent(), QStringLiteral("PDF Export Complete"), details,
                             options.outputPath, false);
}

// The completion of a split export: `files` documents of `pages` pages in all, `bytes` long.
void announceSplitDocuments(WindowServices& window, const ExportRun& run, int files, int pages,
                            qint64 bytes)
{
    // outputPath is the folder here, not a file, which is why the size comes in as `bytes` and the
    // dialog calls pass true where announceDocument passes false.
    const UnifiedExportOptions& options = run.options;
    const QString size = formatByteSize(bytes);
    if (options.kind == 0) {
        window.showStatus(QStringLiteral("Split multi-document PDF export complete."), 4500);
        showExportCompleteDialog(window.dialogParent(),
                                 QStringLiteral("Split PDF Documents Exported"),
                                 QStringLiteral("%1 split PDFs (%2 pages • %3 • %4%5)")
                                     .arg(QString::number(files), QString::number(pages), size,
                                          run.encodingLabel, run.archiveLabel),
                                 options.outputPath, true);
        return;
    }
    window.showStatus(QStringLiteral("Split multi-document CCITT G4 TIFF export complete."), 4500);
    showExportCompleteDialog(window.dialogParent(), QStringLiteral("Split CCITT G4 TIFFs Exported"),
                             QStringLiteral("%1 split G4 TIFFs (%2 pages • %3)")
                                 .arg(QString::number(files), QString::number(pages), size),
                             options.outputPath, true);
}

}  // namespace

// Turns the options into an ExportRun and hands it to the starter for its kind. The run is shared
// and holds a copy of the options because the work goes on after this method has returned, when
// the caller's object may be gone. Rows are batch positions counted from 0: a batch of three pages
// gives 0, 1 and 2.
void ExportFeature::execute(const UnifiedExportOptions& options) const
{
    if (!window.commandState().idle() || window.pageBatch().isEmpty() ||
        options.outputPath.isEmpty())
        return;
    auto run = std::make_shared<ExportRun>();
    run->options = options;
    run->pdfOptions = exportPdfOptions(options);
    run->encodingLabel = exportEncodingLabel(options);
    run->archiveLabel = exportArchiveLabel(options);
    if (options.selectedOnly) {
        run->rows = window.selectedPageRows();
    } else {
        for (int row = 0; row < window.pageBatch().size(); ++row) run->rows.append(row);
    }
    // An export of selected pages with nothing selected ends here, before a progress dialog opens
    // or the command state changes.
    if (run->rows.isEmpty()) return;

    switch (options.kind) {
        case 0:
        case 1:
            startDocumentExport(run);
            break;
        case 2:
            startPageFilesExport(run);
            break;
        case 3:
            startTranscriptExport(run);
            break;
        default:
            break;
    }
}

// run->progress must already be set, since both the finish callback and the Cancel connection use
// it; startDocumentExport therefore calls openExportProgress first. The callback holds its own
// copy of the feature and a share of the run, so both outlast the method that started the export.
void ExportFeature::startTask(const std::shared_ptr<ExportRun>& run, int steps,
                              PageTask::Prepare prepare,
                              std::function<void(bool cancelled)> report) const
{
    // The order matters: the progress dialog is closed and the command ended before report runs,
    // so a completion or failure box does not open while the export still counts as running.
    const auto finish = [*this, run, report = std::move(report)](bool cancelled) {
        run->progress->close();
        window.commandState().end();
        window.pageBatch().evictResident(window.pageBatch().currentIndex());
        report(cancelled);
    };
    // The command begins only once the task has accepted the run, so a refused start does not
    // leave a command open here. The matching end() is in finish.
    if (!window.windowTask().start(steps, std::move(prepare), finish)) return;
    window.commandState().begin();
    QObject::connect(run->progress.get(), &QProgressDialog::canceled, &window.windowTask(),
                     &PageTask::cancel);
}

bool ExportFeature::goesOn(ExportRun& run) const
{
    if (!run.progress->wasCanceled()) return true;
    // Cancels the task as well, so a caller only has to stop when it gets false.
    window.windowTask().cancel();
    return false;
}

// PDF or TIFF documents: one file, or one per split document into the output folder. The
// files are written by one step on the task's thread, which asks the GUI thread for each
// page (copyExportPage) and for leave to put each file in place.
void ExportFeature::startDocumentExport(const std::shared_ptr<ExportRun>& run) const
{
    const UnifiedExportOptions& options = run->options;
    const bool pdf = options.kind == 0;
    // Splitting needs all three: it was asked for, the whole batch is exported, and there is more
    // than one document. Selected pages from a batch of five documents therefore still go into one
    // file.
    const bool split =
        options.splitDocuments && !options.selectedOnly && window.pageBatch().documentCount() > 1;
    if (split) {
        QDir().mkpath(options.outputPath);
        const QDir folder(options.outputPath);
        const QList<SplitDocument> documents =
            options.splitNamesFromPages
                ? splitDocumentsOf(window.pageBatch().pages(), options.pageFilePrefix, true)
                : window.pageBatch().splitDocuments(options.pageFilePrefix);
        // Counts all documents, empty ones included, and each file keeps its document's place as
        // its number. Of three documents with an empty second one, files 1 and 3 of 3 are queued.
        run->documentTotal = static_cast<int>(documents.size());
        for (int d = 0; d < documents.size(); ++d) {
            if (documents[d].pages.isEmpty()) continue;
            const QString path = folder.filePath(
                documents[d].name + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".tif")));
            run->files.append({path, documents[d].pages, documents[d].name, d + 1});
        }
    } else {
        // An unsplit file carries no document name and the number 0; split documents count from 1.
        run->files.append({options.outputPath, run->rows, QString(), 0});
    }
    // The progress range is the number of pages, although the task below has a single step:
    // copyExportPage moves it on page by page.
    openExportProgress(*run, documentProgressTitle(pdf, split),
                       documentProgressLabel(pdf, options.runOcr),
                       static_cast<int>(run->rows.size()), window.dialogParent());
    // The outer function is asked for the step's work, and the inner one is that work, run on the
    // task's thread. It returns an empty Updater because its results stay in the run, where the
    // report reads them after the task has ended. The report ignores the cancelled flag and goes
    // by run.completed.
    startTask(
        run, 1,
        [*this, run](int) -> PageTask::Work {
            return [*this, run] {
                writeExportDocuments(*run);
                return PageTask::Updater{};
            };
        },
        [*this, run, split](bool) { split ? reportSplitDocuments(*run) : reportDocument(*run); });
}

// Tells three outcomes apart, and tests for cancelling first: a cancelled run may also have
// written no file and must not be shown as a disk failure. The batch's unsaved mark is cleared
// only when the file was written.
void ExportFeature::reportDocument(const ExportRun& run) const
{
    const bool pdf = run.options.kind == 0;
    if (!run.completed) {
        window.showStatus(
            pdf ? QStringLiteral("PDF export canceled.") : QStringLiteral("TIFF export canceled."),
            3500);
    } else if (run.filesWritten == 0) {
        reportExportFailure(
            window.dialogParent(),
            pdf ? QStringLiteral("Could not write PDF document to disk.")
                : QStringLiteral("Could not write multi-page CCITT Group 4 TIFF to disk."),
            run.cause);
    } else {
        window.pageBatch().setUnsavedChanges(false);
        announceDocument(window, run, static_cast<int>(run.rows.size()));
    }
}

// A split document that failed did not stop the others; the first failure's cause is
// reported when none was written.
void ExportFeature::reportSplitDocuments(const ExportRun& run) const
{
    const bool pdf = run.options.kind == 0;
    if (!run.completed) {
        window.showStatus(pdf ? QStringLiteral("Split PDF export canceled.")
                              : QStringLiteral("Split TIFF export canceled."),
                          3500);
    } else if (run.filesWritten == 0) {
        reportExportFailure(
            window.dialogParent(),
            pdf ? QStringLiteral("Could not write split PDF documents to destination folder.")
                : QStringLiteral("Could not write split TIFF documents to destination folder."),
            run.cause);
    } else {
        // One written document is enough to get here. The announcement gives the number of files
        // written, which can be lower than documentTotal.
        window.pageBatch().setUnsavedChanges(false);
        announceSplitDocuments(window, run, run.filesWritten, static_cast<int>(run.rows.size()),
                               run.bytesWritten);
    }
}

}  // namespace Tessivo
