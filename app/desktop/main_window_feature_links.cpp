// The window's members that reach its feature objects: the shell below cannot name them.

#include "app/shell/main_window.h"

#include "app/desktop/desktop_features.h"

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

}  // namespace Tessivo
