// PageEditsFeature: undoing a page's last edit (CommandId::UndoPageEdit), resetting the
// selected pages to their scans (CommandId::ResetPageToOriginal, on the window's page edit
// task) and the canvas's crop, erase and redact zones on the current page. Made by the
// desktop's assembly; GUI thread only.
#pragma once

#include "app/shell/viewer_tool.h"

#include <QRect>

namespace Tessivo {

class WindowServices;

class PageEditsFeature {
public:
    // Binds the feature's commands in `window`'s bindings; `window` outlives the feature.
    explicit PageEditsFeature(WindowServices& window);

    // Each does nothing while a long command runs or without the engine (which it says).
    // The current page takes back its grey original before its last edit.
    void undo();
    // The selected pages become their pristine scans again, unturned and without redactions,
    // at the levels of new pages; a page without its scan file is left alone.
    void resetToOriginal();
    // The zone `imageRect` (image pixels, clipped to the page) chosen with `tool` on the
    // current page: cropped to (at least 32 x 32), whitened or redacted (blackened, its OCR
    // stripped), each with an undo step. Nothing for a zone of 3 pixels or less a side or
    // another tool.
    void editZone(ViewerTool tool, QRect imageRect);

private:
    WindowServices& window;
};

}  // namespace Tessivo
