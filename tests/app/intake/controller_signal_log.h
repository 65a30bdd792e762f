// Records every signal of a TwainController in the order it came, and runs the event loop
// until an acquisition's outcome, for the controller's tests.
//
// Events read "status <text>", "page <index> <dpi>", "onebit <count> <dpi>",
// "completed <pages>" and "failed <text>"; the page images are kept beside them.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/intake/twain_controller.h"
#include "tests/app/intake/qt_test_printers.h"

namespace TessivoTest {

class ControllerSignalLog {
public:
    explicit ControllerSignalLog(Tessivo::TwainController& controller);

    // Runs the event loop until scanCompleted or scanFailed; false when neither came
    // within a generous guard (a hang, not a measurement).
    bool waitForOutcome();

    QStringList events;
    QList<QImage> pages;
    bool busyAtOutcome = true;  // the controller's busy flag when the outcome arrived
    int outcomes = 0;

private:
    Tessivo::TwainController& controller_;
};

}  // namespace TessivoTest
