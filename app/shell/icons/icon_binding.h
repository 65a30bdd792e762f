// IconBinding: an action or button of the main window whose icon follows the theme, kept by
// the window and re-made by MainWindow::applyTheme. Used by the window and its toolbar.
#pragma once

class QAbstractButton;
class QAction;

namespace Tessivo {

// applyTheme re-makes the icon from the glyph (icon_glyph.h) and size in device-independent
// pixels. Either pointer may be null; neither is owned.
struct IconBinding {
    QAction* action = nullptr;
    QAbstractButton* button = nullptr;
    int glyph = 0;
    int pixelSize = 0;
};

}  // namespace Tessivo
