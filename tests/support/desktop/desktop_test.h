// Base fixture of the desktop tests. Before each test: the program's QApplication
// (desktop_application.h), the theme cache as a fresh process would load it from the test's
// own empty settings, and scripted prompts (`prompts`) that fail the test on any question
// it did not answer, so that no modal dialog ever waits for a user; no scanner service of
// the machine is reached.
#pragma once

#include "tests/support/desktop/scripted_prompts.h"

#include <gtest/gtest.h>

namespace TessivoTest {

class DesktopTest : public testing::Test {
protected:
    void SetUp() override;

    ScriptedPrompts prompts;
};

}  // namespace TessivoTest
