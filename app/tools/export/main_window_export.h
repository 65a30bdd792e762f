// MainWindowExport: the main window's unified export, which writes the batch (or its
// selected pages) as `UnifiedExportOptions` asks: PDF or G4 TIFF documents, one file or
// one per split document (main_window_export.cpp; the task's writers in
// main_window_export_writer.cpp, the pages they pull in main_window_export_providers.cpp),
// one file per page or the OCR transcript (main_window_export_page_files.cpp). Each export
// is the window's task (PageTask), so the window stays usable while it runs; pages are
// pulled one at a time, so an export of any length stays within the batch's residency limit.
//
// A handle on the window, a friend of MainWindow: it reads the batch, runs the window's task
// and reports in the window. The task's callbacks keep copies of it, so its members are
// const: the handle never changes, the window does. GUI thread unless a member says
// otherwise; the window must outlive the export (closing it cancels the task first).
#pragma once

#include "app/shell/tasks/page_task.h"

#include <QString>

#include <functional>
#include <memory>

namespace Tessivo {

class MainWindow;
struct ExportFile;
struct ExportPageCopy;
struct ExportRun;
struct PageFileJob;
struct UnifiedExportOptions;

class MainWindowExport {
public:
    explicit MainWindowExport(MainWindow& window) : window(window) {}

    // Starts writing the batch (or the selected pages) as `options` asks on the window's
    // task and returns while it runs; the export reports its outcome itself when it ends:
    // status bar and completion dialog, an "Export Failed" box, or a cancel message.
    // Nothing, silently, while the window is busy, without pages or without an output path.
    void execute(const UnifiedExportOptions& options) const;

private:
    // Runs `steps` steps of `prepare` as the window's task with the run's progress dialog
    // open (its Cancel cancels the task); at the end closes it, frees the window and calls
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

    MainWindow& window;
};

}  // namespace Tessivo
