/*
 * Creates the application on the first call, registers its deletion with GoogleTest at that
 * moment, and returns the same object afterwards.
 */
#include "tests/support/desktop/desktop_application.h"

#include "app/shell/startup/application_setup.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace TessivoTest {

QApplication& ensure_desktop_application()
{
    struct DesktopEnvironment : testing::Environment {
        void TearDown() override { delete QApplication::instance(); }
    };
    // Static because QApplication keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "tessivo_desktop_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        auto* app = new QApplication(argc, argv);
        Tessivo::prepareApplication(*app);
        testing::AddGlobalTestEnvironment(new DesktopEnvironment);
    }
    return *qApp;
}

}  // namespace TessivoTest
