// CleanupPanelFeature: the page cleanup panel ("Page Cleanup & Document Style Checklist",
// PageCleanupPanelDialog). Opening it offers the shown style and the import cleanups; each
// apply sets the import cleanups and the style of new pages, then runs the chosen operations
// on the chosen pages, each page's operations in one undoable step. Its command:
// CommandId::PageCleanupPanel.
//
// Works through the window's narrow face (WindowServices): the batch, the command state, the
// window's kept actions and style, and the page-edit road (page_edit.h). Made by the window's
// assembly; the window outlives it. GUI thread only.
#pragma once

namespace Tessivo {

class WindowServices;
struct PageCleanupChoices;

class CleanupPanelFeature {
public:
    // Binds the feature's command in the window's command bindings.
    explicit CleanupPanelFeature(WindowServices& window);

    // Runs the panel, which stays open until closed, applying its choices each time it asks.
    // Nothing while not idle.
    void openPanel();

private:
    // The panel's apply step: the import toggles and defaults, then the chosen operations on
    // the chosen pages as the window's task. Nothing while not idle or without the engine.
    void apply(const PageCleanupChoices& choices);

    WindowServices& window;
};

}  // namespace Tessivo
