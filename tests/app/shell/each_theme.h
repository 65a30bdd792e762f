// Parameters for tests that run once per theme.
#pragma once

#include "app/shell/theme/app_theme_id.h"

#include <gtest/gtest.h>

#include <string>

namespace TessivoTest {

// Pass themeName along with these values to get readable test names.
inline auto eachTheme()
{
    return testing::Values(Tessivo::AppThemeId::Dark, Tessivo::AppThemeId::Middle,
                           Tessivo::AppThemeId::Light);
}

inline std::string themeName(const testing::TestParamInfo<Tessivo::AppThemeId>& info)
{
    switch (info.param) {
        case Tessivo::AppThemeId::Middle:
            return "Middle";
        case Tessivo::AppThemeId::Light:
            return "Light";
        // Dark arrives here, and so would a theme without its own case, whose duplicate name
        // GoogleTest would reject.
        default:
            return "Dark";
    }
}

}  // namespace TessivoTest
