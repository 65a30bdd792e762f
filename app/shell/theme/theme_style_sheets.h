// The two style sheets built from a theme's palette (theme_palette.h): one for the main
// window, which cascades to its docks, menus, toolbar, inspector and status bar, and one
// that every dialog sets on itself at construction (and may extend with rules of its own).
//
// Object names the sheets style, set by the code that builds those widgets:
// "primaryToolbarExportBtn", "inspectorCard", "inspectorCardHeader" (main window);
// "primaryExportBtn", "primaryActionBtn", "openBtn" (dialogs).
#pragma once

#include "app/shell/theme/app_theme_id.h"

#include <QString>

namespace Tessivo {

// Built anew on every call; nothing is cached. Only MainWindow::applyTheme uses it.
QString mainWindowStyleSheet(AppThemeId theme);

// Built anew on every call; dialogs pass currentThemeId().
QString dialogStyleSheet(AppThemeId theme);

}  // namespace Tessivo
