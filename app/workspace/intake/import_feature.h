// ImportFeature: document files and folders into the batch. Its commands (CommandId::OpenFiles,
// CommandId::ImportFolder) choose files or a folder; the start-up import and drops hand it
// their files. One run decodes the files in order on the window's task: the decoder and the
// page preparation run on the task's thread, and each page joins the batch on the GUI thread
// (PageIntake), so the window repaints and takes the progress dialog's Cancel between pages.
//
// Works through the window's narrow face (WindowServices): the batch, the command state, the
// window's task, the engine and intake settings, the status bar and the page views. Made by
// the window's assembly; the window outlives it (closing it cancels the task first). GUI
// thread only.
#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace Tessivo {

class PageIntake;
class WindowServices;
struct ImportRun;
struct IntakePage;

class ImportFeature {
public:
    // Binds the feature's commands in the window's command bindings.
    ImportFeature(WindowServices& window, PageIntake& intake);

    // The file chooser, then the chosen files imported in their order. Nothing while not idle.
    void openFiles();
    // The folder chooser, then the folder's document files (no subfolders) in name order.
    // Nothing while not idle.
    void openFolder();

    // Imports document files into the batch in order as the window's task and returns while
    // it runs (the window stays usable; its other long commands are refused meanwhile).
    // `done` (may be empty) runs on the GUI thread once the run has ended and reported, and
    // at once when nothing is imported: while not idle, without an engine or for an empty list.
    void importFilePaths(const QStringList& paths, std::function<void()> done = {});
    // Imports the local files and folders dropped on the window or the thumbnail list, in
    // their order: a folder gives its document files (no subfolders) in name order, a file
    // is taken when it is a supported document; anything else is skipped silently. Nothing
    // while not idle or when nothing is left.
    void importDroppedUrls(const QList<QUrl>& urls);

private:
    // The run's steps (import_feature_files.cpp), each on the GUI thread but decodeFile, which
    // runs on the task's thread. Before the file is decoded: the progress names it.
    void beginFile(ImportRun& run, const QString& path);
    // Decodes `path` at `dpi` and prepares each page (prepareIntakePage) with the window's
    // settings when the page comes in; importPage joins it to the batch on the GUI thread. A
    // page above the decoder's budget is named with its reason, not as undecodable.
    void decodeFile(ImportRun& run, const QString& path, int dpi);
    // After the file was decoded: names in the run's failures a file that gave nothing
    // (missing, or with the reason), the pages the decoder lost or refused, and a file cut
    // short whose pages came in all the same; a stopped decoder cancels the run.
    void endFile(ImportRun& run);
    // Before page `pageIndex` of `pageCount` of the run's file is prepared: the progress names
    // it, and the run takes its name, the window's intake settings and its planned files.
    // False, to stop the decoder, when the user cancelled.
    bool beginPage(ImportRun& run, int pageIndex, int pageCount);
    // Joins the run's prepared page to the batch, named after the file and, in a document of
    // several pages, its number; a page that could not be prepared is named in the run's
    // failures. The first page joined keeps its page view for the end of the run.
    void importPage(ImportRun& run, IntakePage prepared, int pageIndex, int pageCount);

    // After the run: the first new page, when there is one, becomes current and is shown with
    // its size, resolution and the run's time; the inspector and controls follow either way.
    void showImportedPages(const ImportRun& run);
    // The run's outcome in the status bar, and the files it could not load in a warning unless
    // the user cancelled.
    void reportImport(const ImportRun& run);

    WindowServices& window;
    PageIntake& intake;
};

}  // namespace Tessivo
