// CleanupCommandsFeature: the cleanup commands: whitening dark scanner borders, filling binder
// punch holes and suppressing bleed-through, on the selection, on the whole batch or on the
// inspector's scope, all on the window's page edit task. Borders and bleed-through are the
// page road's clean step; the punch-hole command counts the holes, so it calls the cleanup
// kernel the clean step calls. Made by the desktop's assembly; GUI thread only.
#pragma once

namespace Tessivo {

class WindowServices;

class CleanupCommandsFeature {
public:
    // Binds the feature's commands in `window`'s bindings; `window` outlives the feature.
    explicit CleanupCommandsFeature(WindowServices& window);

    // Each command does nothing while a long command runs, without the engine (which it
    // says) or without pages to work on, and reports in the status bar when its run ends.
    // "InScope": every page when the inspector's scope is the whole batch, else the selection.
    void cleanBordersSelected();
    void cleanBordersAll();
    void cleanBordersInScope();
    void removePunchHolesSelected();
    void removePunchHolesAll();
    void removePunchHolesInScope();
    void suppressBleedThroughSelected();
    void suppressBleedThroughAll();
    void suppressBleedThroughInScope();

private:
    WindowServices& window;
};

}  // namespace Tessivo
