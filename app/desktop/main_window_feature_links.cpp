// The window's members that reach its feature objects: the shell below cannot name them.

#include "app/shell/main_window.h"

#include "app/desktop/desktop_features.h"

#include <utility>

namespace Tessivo {

void MainWindow::invalidateSearchResults()
{
    // The batch may change before the window has made its features.
    if (desktopFeatures && desktopFeatures->searchRedaction)
        desktopFeatures->searchRedaction->invalidateResults();
}

int MainWindow::quickExportFormat() const
{
    return desktopFeatures->jobProfiles->quickExportFormat();
}

void MainWindow::importFilePaths(const QStringList& paths, std::function<void()> done)
{
    desktopFeatures->importing->importFilePaths(paths, std::move(done));
}

void MainWindow::importDroppedUrls(const QList<QUrl>& urls)
{
    desktopFeatures->importing->importDroppedUrls(urls);
}

void MainWindow::dropScannedPagesWaiting()
{
    desktopFeatures->scanning->dropPagesWaiting();
}

int MainWindow::scanResolution() const
{
    return desktopFeatures->scanning->settings().dpi;
}

void MainWindow::setScanResolution(int dpi)
{
    desktopFeatures->scanning->setResolution(dpi);
}

}  // namespace Tessivo
