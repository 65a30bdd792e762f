// PageOrderFeature: the batch's page order: moving the selected pages as one block (by drag
// and drop or a step up or down), deleting them and clearing the batch. Its commands:
// CommandId::MoveSelectedPagesUp, MoveSelectedPagesDown, DeleteSelectedPages, ClearPages.
//
// Works through the window's narrow face (WindowServices): the batch, the selection and the
// window's views of the pages. Made by the desktop's assembly; the window outlives it. GUI
// thread only.
#pragma once

namespace Tessivo {

class WindowServices;

class PageOrderFeature {
public:
    // Binds the feature's commands in `window`'s bindings.
    explicit PageOrderFeature(WindowServices& window);

    // Moves the selected pages, in order, as one block before page `targetRow` (the page
    // count: to the end); the block stays selected, its first page current and shown, and
    // the search results are dropped. Nothing while not idle or for a move that changes
    // nothing (PageBatch::movePages).
    void reorderSelectedPages(int targetRow);
    // The block one page earlier; nothing when it starts at the first page.
    void moveSelectedPagesUp();
    // The block one page later; nothing when it ends at the last page.
    void moveSelectedPagesDown();
    // Takes the selected pages out of the batch; the page after them becomes current.
    // Nothing while not idle or without pages.
    void deleteSelectedPages();
    // Asks, then drops every page of the batch. Nothing while not idle (before and after the
    // question) or for an empty batch.
    void clearPages();

private:
    WindowServices& window;
};

}  // namespace Tessivo
