// BlankPagesFeature: drops every page the blank-page test flagged
// (CommandId::RemoveBlankPages), keeping the document starts and names of the pages it
// removes. Made by the desktop's assembly; GUI thread only.
#pragma once

namespace Tessivo {

class WindowServices;

class BlankPagesFeature {
public:
    // Binds the feature's command in `window`'s bindings; `window` outlives the feature.
    explicit BlankPagesFeature(WindowServices& window);

    // Removes the flagged pages and says how many. Nothing while a long command runs or
    // without pages.
    void removeBlankPages();

private:
    WindowServices& window;
};

}  // namespace Tessivo
