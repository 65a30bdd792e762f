// UpdateCheckFeature: "Check for Updates..." (CommandId::CheckForUpdates): asks the release
// feed whether a newer version than the running one exists (update_check_dialog.h). Made by
// the desktop's assembly; GUI thread only.
#pragma once

namespace Tessivo {

class WindowServices;

class UpdateCheckFeature {
public:
    // Binds the feature's command in `window`'s bindings; `window` outlives the feature.
    explicit UpdateCheckFeature(WindowServices& window);

    // Runs the update check dialog for the program's version.
    void checkForUpdates();

private:
    WindowServices& window;
};

}  // namespace Tessivo
