#include "tests/support/desktop/desktop_test.h"

#include "app/shell/theme/app_theme_id.h"
#include "tests/support/desktop/desktop_application.h"

namespace TessivoTest {

void DesktopTest::SetUp()
{
    ensure_desktop_application();
    // The cache outlives tests in one process; each test starts from its own settings.
    Tessivo::setCurrentThemeId(Tessivo::storedThemeId());
}

}  // namespace TessivoTest
