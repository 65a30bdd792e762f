// PageOcrTextFeature: the current page's OCR text (CommandId::CopyPageOcrText): the page
// recognised where needed (on the window's task, through the window's OCR road), its text
// put on the clipboard and shown in a dialog.
//
// Works through the window's narrow face (WindowServices). Made by the desktop's assembly;
// the window outlives it. GUI thread only.
#pragma once

#include <QtGlobal>

namespace Tessivo {

class WindowServices;

class PageOcrTextFeature {
public:
    // Binds the feature's command in `window`'s bindings.
    explicit PageOcrTextFeature(WindowServices& window);

    // Recognises the current page unless its OCR is valid (the command state busy
    // meanwhile), then shows its text. Without a current page, says so; nothing while a
    // long command runs.
    void copyCurrentPageText();

private:
    // The text of the page with `swapId` put on the clipboard (when there is any) and shown
    // in a dialog until the user closes it; nothing when the page is gone.
    void showPageText(qint64 swapId);

    WindowServices& window;
};

}  // namespace Tessivo
