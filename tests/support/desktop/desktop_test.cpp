#include "tests/support/desktop/desktop_test.h"

#include "app/shell/theme/app_theme_id.h"
#include "tests/support/desktop/desktop_application.h"
#include "tests/support/test_environment.h"

#include <cstdlib>

namespace TessivoTest {

void DesktopTest::SetUp()
{
    // Every main window lists the scanners: no real scanner service of the machine may
    // answer (SANE without backends, TWAIN managers that do not exist). Programs the test
    // starts inherit this.
    const std::filesystem::path sane = test_root() / "sane";
    std::filesystem::create_directories(sane);
    write_file_bytes(sane / "dll.conf", "");
    setenv("SANE_CONFIG_DIR", sane.c_str(), 1);
    const std::filesystem::path missing = test_root() / "no-such-manager.so";
    setenv("TESSIVO_TWAIN1_DSM", missing.c_str(), 1);
    setenv("TESSIVO_TWAIN2_DSM", missing.c_str(), 1);
    ensure_desktop_application();
    // The cache outlives tests in one process; each test starts from its own settings.
    Tessivo::setCurrentThemeId(Tessivo::storedThemeId());
}

}  // namespace TessivoTest
