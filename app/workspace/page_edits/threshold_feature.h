// ThresholdFeature: the inspector's threshold for the selected pages: the slider (a drag
// previews on the current page and gives the other selected pages the value once, at
// release, for one undo step per page) and the light, medium and dark presets (each page its
// own automatic level). The current page is cut at once for the canvas; the others on the
// window's task. Made by the desktop's assembly; GUI thread only.
#pragma once

#include <QList>

namespace Tessivo {

class WindowServices;

class ThresholdFeature {
public:
    // `window` outlives the feature.
    explicit ThresholdFeature(WindowServices& window);

    // The slider moved to `value` (0..255): the inspector shows it, the current page is cut
    // at it at once and, unless the handle is being dragged, the other selected pages whose
    // threshold differs on the window's task, each with an undo step (a drag took them at its
    // first value). Only the shown value while a long command runs or without pages.
    void thresholdChanged(int value);
    // The slider's handle is pressed and released: the release gives the other selected
    // pages the inspector's threshold (not while a long command runs).
    void beginThresholdDrag();
    void finishThresholdDrag();
    // Gives each selected page its own automatic level (0 light, 1 medium, 2 dark), with an
    // undo step where it changes, on the window's task. Nothing while a long command runs or
    // without pages.
    void applyThresholdPreset(int level);

    // Whether the running drag took its undo steps; a press and a release clear it.
    bool& dragUndoTaken() { return thresholdDragUndoTaken; }

private:
    void rethresholdPages(const QList<int>& rows, int value, bool undo);

    WindowServices& window;
    bool thresholdDragUndoTaken = false;
};

}  // namespace Tessivo
