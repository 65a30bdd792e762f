// MainWindow's drag-and-drop: local files and folders dragged over the window light the
// canvas's drop highlight, and dropped ones go to the import (importDroppedUrls).

#include "app/shell/main_window.h"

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

}  // namespace Tessivo
