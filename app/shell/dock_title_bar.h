// The title bar of the main window's docks: the dock's title in a label that takes its
// height from the glyphs it shows, and a close button while the dock may be closed. Qt's own
// title bar is one line of the dock font's height and cuts Japanese and Chinese titles, whose
// glyphs come from a taller fallback font. Its look comes from the main window's style sheet
// ("dockTitleBar", "dockCloseButton"). GUI thread only.
#pragma once

class QDockWidget;

namespace Tessivo {

// Gives `dock` (not null) a title bar, owned by the dock, that follows the dock's title and
// its closable feature. Dragging the bar moves the dock as Qt's own bar does.
void installDockTitleBar(QDockWidget* dock);

}  // namespace Tessivo
