// A QGuiApplication for tests that draw text (fonts need one), made on first use.
//
// Header only, so that only test programs that link Qt Gui pay for it. The application is
// deleted when the tests end, before the static destructors, which would be too late for
// Qt.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace TessivoTest {

inline void ensure_gui_application()
{
    struct GuiEnvironment : testing::Environment {
        void TearDown() override { delete QGuiApplication::instance(); }
    };
    static int argc = 1;
    static char name[] = "tessivo_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        new QGuiApplication(argc, argv);
        testing::AddGlobalTestEnvironment(new GuiEnvironment);
    }
}

}  // namespace TessivoTest
