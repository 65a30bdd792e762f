// The Qt palette of each theme, for what the style draws itself rather than the style
// sheets: check marks, combo and menu arrows, scroll bars, tool tips, placeholders.
//
// Builds on theme_palette.h; MainWindow::applyTheme installs it on the application, so
// dialogs opened later take it too. GUI thread only.
#pragma once

#include "app/shell/theme/app_theme_id.h"

#include <QPalette>

namespace Tessivo {

// Window, base, button and tool-tip roles from the theme's backgrounds; text roles from its
// primary text; placeholder text muted; highlight in the primary blue with white text.
QPalette widgetPalette(AppThemeId theme);

}  // namespace Tessivo
