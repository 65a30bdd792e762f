// SplitMarksFeature: the batch's manual document marks: a document start set or taken away
// before the selected pages, and a document's file-name stem. Its commands:
// CommandId::ToggleSplitBefore, RenameSplitDocument.
//
// Works through the window's narrow face (WindowServices): the batch and its split marks,
// the selection and the thumbnails that show the marks. Made by the desktop's assembly; the
// window outlives it. GUI thread only.
#pragma once

namespace Tessivo {

class WindowServices;

class SplitMarksFeature {
public:
    // Binds the feature's commands in `window`'s bindings.
    explicit SplitMarksFeature(WindowServices& window);

    // Flips the document start of every selected page after the first and reports the
    // document count; with fewer than two pages or only the first page selected, says why
    // in the status bar instead. Nothing while not idle.
    void toggleSplitBeforeSelected();
    // Asks for the stem of the document holding the first selected page (the current page
    // without a selection), proposing its name or the numbered prefix, and stores it cleaned
    // (an empty stem: the numbered default). Nothing while not idle (before and after the
    // dialog), for an empty batch or when the document's first page is gone meanwhile.
    void renameSplitDocument();

private:
    WindowServices& window;
};

}  // namespace Tessivo
