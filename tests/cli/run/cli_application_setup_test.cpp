/*
 * Builds small folder trees and checks which Qt platform name platformForProgramFolder picks for a
 * program folder paired with a Qt plugin folder; an empty string means that no name is picked.
 */
#include "cli/run/cli_application_setup.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace Tessivo {
namespace {

TEST(PlatformChoice, OffscreenBesideTheProgramElseFromQtsPluginsUnlessTheProgramShipsItsOwn)
{
    const std::filesystem::path root = TessivoTest::make_temp_dir("platforms");
    const auto folder = [&](const char* name, bool platforms, bool offscreen) {
        const std::filesystem::path path = root / name;
        std::filesystem::create_directories(platforms ? path / "platforms" : path);
        if (offscreen) {
            // An empty file is enough here, so the choice can rest only on a file of this name
            // being there.
            EXPECT_TRUE(TessivoTest::write_file_bytes(path / "platforms/libqoffscreen.so", ""));
        }
        return QString::fromStdString(path.string());
    };
    const QString bare = folder("bare", false, false);
    const QString own = folder("own", true, false);
    const QString besideProgram = folder("beside", true, true);
    const QString qtWithOffscreen = folder("qt", true, true);
    const QString qtWithout = folder("qt-without", true, false);
    struct Case {
        const char* name;
        QString program, plugins, expected;
    };
    // A platforms folder beside the program outweighs Qt's even when it is empty: own paired with
    // qt gives no name, though qt has the offscreen plugin.
    const Case cases[] = {
        {"offscreen beside the program", besideProgram, qtWithout, QStringLiteral("offscreen")},
        {"the program's own plugins without offscreen", own, qtWithOffscreen, QString()},
        {"no plugins beside the program: Qt's offscreen", bare, qtWithOffscreen,
         QStringLiteral("offscreen")},
        {"offscreen nowhere", bare, qtWithout, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platformForProgramFolder(c.program, c.plugins), c.expected) << c.name;
}

}  // namespace
}  // namespace Tessivo
