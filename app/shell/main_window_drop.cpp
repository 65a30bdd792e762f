// MainWindow's drag-and-drop import: local files and folders dropped on the window (or on
// the thumbnail list, which hands them over) enter the batch through the file import.

#include "app/shell/main_window.h"

#include "app/shell/document_folder_files.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/qt/decoder/document_decoder.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

#include <algorithm>

namespace Tessivo {

namespace {

// Folders always count: whether they hold documents is only known at the drop.
bool acceptableUrl(const QUrl& url)
{
    if (!url.isLocalFile()) return false;
    const QFileInfo info(url.toLocalFile());
    return info.isDir() || isSupportedDocumentFile(info.absoluteFilePath());
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (std::any_of(urls.cbegin(), urls.cend(), acceptableUrl)) {
            if (viewer) viewer->setDropHighlight(true);
            event->acceptProposedAction();
            return;
        }
    }
    QMainWindow::dragEnterEvent(event);
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (viewer) viewer->setDropHighlight(false);
    QMainWindow::dragLeaveEvent(event);
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (viewer) viewer->setDropHighlight(false);
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls()) return;
    event->acceptProposedAction();
    importDroppedUrls(data->urls());
}

// Imports the local files and folders dropped on the window or the thumbnail list, in
// their order: a folder gives its document files (no subfolders) in name order, a file
// is taken when it is a supported document; anything else is skipped silently. Nothing
// while busy or when nothing is left.
void MainWindow::importDroppedUrls(const QList<QUrl>& urls)
{
    if (!runState->idle() || urls.isEmpty()) return;
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (info.isDir())
            paths.append(documentFilesInFolder(path));
        else if (isSupportedDocumentFile(path))
            paths.append(path);
    }
    if (!paths.isEmpty()) importFilePaths(paths);
}

}  // namespace Tessivo
