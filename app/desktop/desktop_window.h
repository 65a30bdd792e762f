// DesktopWindow: the desktop program's main window as it runs: the shell's frame
// (MainWindow) with the feature objects made between the frame's state and its interface,
// wired to the inspector, thumbnail list, canvas and profile list, and released before the
// frame. Tests reach the features as `window.features()`. GUI thread only.
#pragma once

#include "app/shell/main_window.h"

#include <memory>

namespace Tessivo {

struct DesktopFeatures;

class DesktopWindow final : public MainWindow {
public:
    // The frame's state, the features (each binds its commands), then the interface over
    // them; see MainWindow.
    DesktopWindow();
    // Releases the features while what they work with is still there, then the frame.
    ~DesktopWindow() override;

    DesktopFeatures& features() { return *desktopFeatures; }

    void importFilePaths(const QStringList& paths, std::function<void()> done = {}) override;

private:
    void importDroppedUrls(const QList<QUrl>& urls) override;
    void dropScannedPagesWaiting() override;
    int scanResolution() const override;
    void setScanResolution(int dpi) override;
    void invalidateSearchResults() override;
    int quickExportFormat() const override;

    void makeFeatures();
    // The features' own signals from the frame's widgets.
    void connectFeatures();

    std::unique_ptr<DesktopFeatures> desktopFeatures;
};

}  // namespace Tessivo
