// ExportFeature: the desktop's exports. The quick PDF, TIFF and OCR text exports with one save
// dialog, Save As (TIFF, PNG or PDF; the whole batch or the current page) and the export
// dialog's openers (export_feature_commands.cpp), and the unified export they all end in,
// which writes the batch (or its selected pages) as `UnifiedExportOptions` asks: PDF or G4
// TIFF documents, one file or one per split document (export_feature.cpp; the task's
// writers in export_feature_writer.cpp, the pages they pull in export_feature_providers.cpp),
// one file per page or the OCR transcript (export_feature_page_files.cpp). Each export is the
// window's task (PageTask), so the window stays usable while it runs; pages are pulled one at
// a time, so an export of any length stays within the batch's residency limit. Its commands:
// CommandId::SaveProcessedAs, SaveCurrentPageAs, ExportStudio, ExportPdf, ExportTiff,
// ExportIndividualPages, ExportSelectedPages and ExportBatchOcrText.
//
// Works through the window's narrow face (WindowServices): the batch, the command state, the
// window's task, its kept actions and the OCR road. Made by the window's assembly; the window
// outlives it (closing it cancels the task first). The task's callbacks keep copies of the
// feature, which holds nothing but the window. GUI thread unless a member says otherwise.
#pragma once

#include "app/shell/tasks/page_task.h"

#include <QString>

#include <functional>
#include <memory>

namespace Tessivo {

class WindowServices;
struct ExportFile;
struct ExportPageCopy;
struct ExportRun;
struct PageFileJob;
struct UnifiedExportOptions;

class ExportFeature {
public:
    // Binds the feature's commands in the window's command bindings.
    explicit ExportFeature(WindowServices& window);

    // Starts writing the batch (or the selected pages) as `options` asks on the window's
    // task and returns while it runs; the export reports its outcome itself when it ends:
    // status bar and completion dialog, an "Export Failed" box, or a cancel message.
    // Nothing, silently, while not idle, without pages or without an output path.
    void execute(const UnifiedExportOptions& options) const;

    // ---- Commands (export_feature_commands.cpp) ------------------------------------------
    // Asks for a PDF file (the export folder and the cleaned batch name proposed) and
    // exports the batch to it with the OCR layer toggle's text layer and the stored encoding,
    // archive and author choices. Nothing without pages or when the user cancels.
    void exportPdf();
    // The same for a G4 TIFF.
    void exportTiff();
    // The same for the OCR transcript ("<name>_OCR.txt").
    void exportBatchOcrText();
    // Save As: the batch (or, with `currentPageOnly`, the current page) as TIFF, PNG or PDF,
    // the format chosen in the save dialog and remembered. An information box without pages;
    // nothing while not idle.
    void saveProcessedAs(bool currentPageOnly);
    // The export dialog on the whole batch, started on the active job profile's quick export
    // format; a PDF export sets the OCR layer toggle. An information box without pages;
    // nothing while not idle.
    void openExportStudio();
    // The export dialog for the selected pages, started on PDF.
    void exportSelectedPages();
    // The export dialog started on page files. Nothing without pages.
    void exportIndividualPages();

private:
    // True when the batch's current index names one of its pages.
    bool validCurrentPage() const;
    // Save As PNG: the current page (or the only one) as `file`; for a whole batch of several
    // pages every page as its own PNG beside `file`, whose own name is not written.
    void saveProcessedPng(const QString& file, bool currentPageOnly);
    // The export dialog started on `initialFormat`; runs the export it describes when
    // accepted. With `followOcrToggle` a PDF export sets the OCR layer toggle.
    void runExportDialog(int initialFormat, bool followOcrToggle);

    // Runs `steps` steps of `prepare` as the window's task with the run's progress dialog
    // open (its Cancel cancels the task); at the end closes it, ends the command and calls
    // `report` with whether the run was cancelled.
    void startTask(const std::shared_ptr<ExportRun>& run, int steps, PageTask::Prepare prepare,
                   std::function<void(bool cancelled)> report) const;
    // False, cancelling the task, once the user pressed the progress dialog's Cancel.
    bool goesOn(ExportRun& run) const;

    // ---- Documents -------------------------------------------------------------------------
    void startDocumentExport(const std::shared_ptr<ExportRun>& run) const;
    void reportDocument(const ExportRun& run) const;
    void reportSplitDocuments(const ExportRun& run) const;
    // Pool thread (the window's task), pulling pages from the GUI thread through it.
    void writeExportDocuments(ExportRun& run) const;
    bool writeExportFile(ExportRun& run, const ExportFile& file, QString& error) const;
    bool fetchExportPage(ExportRun& run, const ExportFile& file, int index,
                         ExportPageCopy& copy) const;
    bool writePdfFile(ExportRun& run, const ExportFile& file, const QString& path,
                      QString& error) const;
    bool writeTiffFile(ExportRun& run, const ExportFile& file, const QString& path,
                       QString& error) const;
    // GUI thread: page `index` of `file` copied for the writers, the progress moved on.
    bool copyExportPage(ExportRun& run, const ExportFile& file, int index,
                        ExportPageCopy& copy) const;

    // ---- Page files and the OCR transcript -------------------------------------------------
    void startPageFilesExport(const std::shared_ptr<ExportRun>& run) const;
    bool copyPageFile(ExportRun& run, int row, int position, PageFileJob& job) const;
    void reportPageFiles(const ExportRun& run) const;
    void startTranscriptExport(const std::shared_ptr<ExportRun>& run) const;
    void writeTranscript(const ExportRun& run) const;

    WindowServices& window;
};

}  // namespace Tessivo
