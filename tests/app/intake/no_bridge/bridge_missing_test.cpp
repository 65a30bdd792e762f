// The controller of a program with no TessivoTwain32 beside it: only the two virtual
// sources are listed.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "app/intake/twain_controller.h"
#include "tests/app/intake/controller_signal_log.h"
#include "tests/support/gui_application.h"

namespace TessivoTest {
namespace {

using Tessivo::TwainController;

TEST(BridgeMissing, OnlyTheVirtualSourcesAreListedAndTheFeederIsSelected)
{
    ensure_gui_application();
    ASSERT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/TessivoTwain32"));
    TwainController controller;
    ControllerSignalLog log(controller);
    ASSERT_TRUE(controller.initialize(0));
    EXPECT_EQ(controller.sourceNames(), QStringList({TwainController::kVirtualFeederEntry,
                                                     TwainController::kVirtualFlatbedEntry}));
    EXPECT_EQ(log.events,
              QStringList{"status Ready (" + QString(TwainController::kVirtualFeederEntry) + ")"});
}

}  // namespace
}  // namespace TessivoTest
