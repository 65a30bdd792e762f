// The theme choice of the desktop program: which of the three themes is in force, and its
// place in the settings store ("ui/theme", int 0..2).
//
// The choice is loaded once per process and then held in a process-wide cache that only
// MainWindow::applyTheme changes. GUI thread only; the cache is not guarded.
#pragma once

#include <QMetaType>
#include <QString>

namespace Tessivo {

// Stored as a plain int. Functions taking an AppThemeId accept any value: 1 is Middle,
// 2 is Light, everything else is Dark.
enum class AppThemeId : int { Dark = 0, Middle = 1, Light = 2 };

// The theme in force. The first call loads it with storedThemeId and caches it.
AppThemeId currentThemeId();

// Makes `theme` the cached theme (marking it loaded); writes nothing.
void setCurrentThemeId(AppThemeId theme);

// "ui/theme" from the program's store, else from the older store, else 0; a value that is
// not a number reads as 0; below 0 gives Dark, above 2 gives Light. Never cached.
AppThemeId storedThemeId();

// The menu and status text: "Middle (Slate Gray)" for 1, "Light (Daylight)" for 2,
// "Dark (Midnight)" for any other value.
QString themeDisplayName(AppThemeId theme);

}  // namespace Tessivo

Q_DECLARE_METATYPE(Tessivo::AppThemeId)
