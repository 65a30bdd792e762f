// The import's commands, drops and runs: what is imported, the run on the window's task, and
// its end.

#include "app/workspace/intake/import_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/document_folder_files.h"
#include "app/shell/prompts.h"
#include "app/shell/tasks/page_task.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/shell/window_services.h"
#include "app/workspace/intake/import_run.h"
#include "core/imaging/qt/decoder/document_decoder.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <utility>

namespace Tessivo {

ImportFeature::ImportFeature(WindowServices& window, PageIntake& intake)
    : window(window), intake(intake)
{
    // Both handlers capture `this`, so the feature has to exist whenever one of its commands can
    // run.
    CommandBindings& bindings = window.commandBindings();
    bindings.bind(CommandId::OpenFiles, [this] { openFiles(); });
    bindings.bind(CommandId::ImportFolder, [this] { openFolder(); });
}

void ImportFeature::openFiles()
{
    // Tested before the chooser opens, so a busy window shows no dialog; importFilePaths tests
    // again once the chooser has returned.
    if (!window.commandState().idle()) return;
    const QStringList paths = prompts().openFileNames(
        window.dialogParent(), QStringLiteral("Select Document Images or PDFs"), QString(),
        QStringLiteral("Scanned Documents (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.pdf);;PDF "
                       "Documents (*.pdf);;TIFF Documents (*.tif *.tiff);;All Files (*.*)"));
    if (!paths.isEmpty()) importFilePaths(paths);
}

void ImportFeature::openFolder()
{
    if (!window.commandState().idle()) return;
    const QString folder = prompts().existingFolder(
        window.dialogParent(), QStringLiteral("Select Batch Document Directory"), QString());
    if (folder.isEmpty()) return;

    const QStringList paths = documentFilesInFolder(folder);
    if (!paths.isEmpty()) importFilePaths(paths);
}

void ImportFeature::importDroppedUrls(const QList<QUrl>& urls)
{
    if (!window.commandState().idle() || urls.isEmpty()) return;
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        // The directory test comes first, so a folder is expanded and never put to the file check.
        // Files and folder contents land in one list, and the whole drop becomes a single run.
        if (info.isDir())
            paths.append(documentFilesInFolder(path));
        else if (isSupportedDocumentFile(path))
            paths.append(path);
    }
    if (!paths.isEmpty()) importFilePaths(paths);
}

// One step per file: the decoder runs on the task's thread and hands each page to the GUI
// thread, which adds it to the batch (importPage).
void ImportFeature::importFilePaths(const QStringList& paths, std::function<void()> done)
{
    // `done` is called here too, so a caller that chains work on it goes on even when there is
    // nothing to import.
    if (!window.commandState().idle() || paths.isEmpty() || !window.engineReady()) {
        if (done) done();
        return;
    }
    PageBatch& batch = window.pageBatch();
    // Shared ownership keeps the run alive after this function returns: the steps below and
    // `finish` each hold a reference while the task works.
    auto run = std::make_shared<ImportRun>();
    run->clock.start();
    // The batch's size before the run is the row its first new page will get: with 5 pages
    // present, rows 0 to 4 are taken and the first import lands on row 5.
    run->firstNewPage = batch.size();
    run->fileCount = static_cast<int>(paths.size());
    // Each file owns 100 steps. Three files give a range of 300, and the second one (index 1)
    // moves the bar from 100 to 200.
    run->progress.reset(makeThemedProgressDialog(
        QStringLiteral("Importing Document Batch"), QStringLiteral("Preparing document intake..."),
        std::max(1, 100 * run->fileCount), window.dialogParent()));
    // Called for each file in turn. beginFile resets the run's per-file fields before the returned
    // work starts to decode, and the updater that work hands back calls endFile. The resolution is
    // read here and captured by value, so the decoding thread does not ask the window for it.
    const auto prepare = [this, run, paths](int file) -> PageTask::Work {
        // After a Cancel the files left are skipped.
        if (run->cancelled || run->progress->wasCanceled()) {
            run->cancelled = true;
            return {};
        }
        run->fileIndex = file;
        beginFile(*run, paths[file]);
        return
            [this, run, path = paths[file], dpi = window.scanResolution()]() -> PageTask::Updater {
                decodeFile(*run, path, dpi);
                return [this, run] { endFile(*run); };
            };
    };
    // A cancel can come from the run's own flag or from the task, and either one counts. The
    // command state is ended and page writes are released before the pages are shown and before
    // `done` runs, so `done` no longer finds this import holding them.
    const auto finish = [this, run, done = std::move(done)](bool cancelled) {
        run->cancelled = run->cancelled || cancelled;
        window.pauseThumbnailPainting(false);
        // The task keeps its last step's updater, and with it the run, until its next run.
        run->progress.reset();
        window.commandState().end();
        window.pageBatch().holdPageWrites(false);
        showImportedPages(*run);
        // Cleared only after showImportedPages has used them; otherwise two full page images would
        // stay in memory as long as the task holds the run.
        run->shownOriginal = QImage();
        run->shownBitonal = QImage();
        reportImport(*run);
        if (done) done();
    };
    if (!window.windowTask().start(run->fileCount, prepare, finish)) {
        if (done) done();
        return;
    }
    // Entered only once the task has accepted the run, so a refused start leaves the command
    // state, the page writes and the thumbnails as they were. `finish` undoes all three.
    window.commandState().begin();
    // The pages are written on the task's thread (prepareIntakePage), not by the autosave.
    batch.holdPageWrites(true);
    window.pauseThumbnailPainting(true);
}

void ImportFeature::showImportedPages(const ImportRun& run)
{
    PageBatch& batch = window.pageBatch();
    // No page joined: the files failed, their pages were blank, or the user cancelled early. The
    // current page stays as it is and only the controls are brought up to date.
    if (batch.size() <= run.firstNewPage) {
        window.refreshInspector();
        window.updateBatchControls();
        return;
    }
    const int row = std::clamp(run.firstNewPage, 0, batch.size() - 1);
    // When the page could not be shown, the engine status keeps its text instead of describing a
    // page that is not on screen.
    if (!window.showNewPage(row, run.shownOriginal, run.shownBitonal)) return;
    const BatchPage& page = batch.page(row);
    window.showEngineStatus(
        QStringLiteral("%1×%2 @ %3 DPI • Imported %4 pg in %5 s")
            .arg(QString::number(page.pageWidth), QString::number(page.pageHeight),
                 QString::number(page.dpi), QString::number(run.importedPages),
                 QString::number(static_cast<double>(run.clock.elapsed()) / 1000.0, 'f', 2)));
}

void ImportFeature::reportImport(const ImportRun& run)
{
    // A cancelled run keeps the pages that had already joined and returns before the warning, so
    // failures collected up to then are not listed.
    if (run.cancelled) {
        window.showStatus(
            QStringLiteral("Import canceled — kept %1 imported page(s).").arg(run.importedPages),
            4500);
        return;
    }
    // The file count is the number the run was given, including files that failed to load.
    window.showStatus(QStringLiteral("Imported %1 page(s) from %2 file(s) (LRU Disk "
                                     "Swap active beyond %3 hot pages).")
                          .arg(run.importedPages)
                          .arg(run.fileCount)
                          .arg(kMaxResidentPages),
                      4500);
    // One warning covers the whole run. A file may have several lines in it, for instance one for
    // lost pages and one for being cut short.
    if (!run.failedFiles.isEmpty()) {
        showMessage(window.dialogParent(), QMessageBox::Warning,
                    QStringLiteral("Document Load Warning"),
                    QStringLiteral("Could not load the following file(s):\n• %1")
                        .arg(run.failedFiles.join(QStringLiteral("\n• "))));
    }
}

}  // namespace Tessivo
