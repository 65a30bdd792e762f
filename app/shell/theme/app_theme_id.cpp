/*
 * Answers which theme is in force from a process-wide cache, filled from the settings store on
 * first use unless setCurrentThemeId ran before that.
 */
#include "app/shell/theme/app_theme_id.h"

#include "app/shell/settings_stores.h"

#include <algorithm>

namespace Tessivo {
namespace {

struct ThemeCache {
    AppThemeId theme = AppThemeId::Dark;
    bool loaded = false;
};

ThemeCache& themeCache()
{
    static ThemeCache cache;
    return cache;
}

}  // namespace

AppThemeId currentThemeId()
{
    ThemeCache& cache = themeCache();
    if (!cache.loaded) setCurrentThemeId(storedThemeId());
    return cache.theme;
}

void setCurrentThemeId(AppThemeId theme)
{
    themeCache() = {theme, true};
}

AppThemeId storedThemeId()
{
    bool numeric = false;
    const int value = readSettingWithFallback(QStringLiteral("ui/theme"), 0).toInt(&numeric);
    // A stored 7 becomes 2 (Light) and a stored -3 becomes 0 (Dark); without the clamp the cast
    // could give a value that matches no enumerator.
    return static_cast<AppThemeId>(numeric ? std::clamp(value, 0, 2) : 0);
}

QString themeDisplayName(AppThemeId theme)
{
    switch (theme) {
        case AppThemeId::Middle:
            return QStringLiteral("Middle (Slate Gray)");
        case AppThemeId::Light:
            return QStringLiteral("Light (Daylight)");
        default:
            return QStringLiteral("Dark (Midnight)");
    }
}

}  // namespace Tessivo
