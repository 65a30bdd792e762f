/*
 * Turns a controller's signals into text lines, images and an outcome count: the constructor
 * connects a recorder to each signal, and waitForOutcome runs a local event loop until a completed
 * or failed scan has raised that count. The recorders capture this but are tied to the
 * controller's lifetime, so the log must stay alive while the controller can still emit.
 */
#include "tests/app/intake/controller_signal_log.h"

#include <QEventLoop>
#include <QTimer>

namespace TessivoTest {

using Tessivo::TwainController;

ControllerSignalLog::ControllerSignalLog(TwainController& controller) : controller_(controller)
{
    QObject::connect(&controller, &TwainController::scannerStatusChanged, &controller,
                     [this](const QString& text) { events << QStringLiteral("status ") + text; });
    QObject::connect(&controller, &TwainController::pageScanned, &controller,
                     [this](const QImage& image, int index, int dpi) {
                         events << QStringLiteral("page %1 %2").arg(index).arg(dpi);
                         pages << image;
                     });
    QObject::connect(&controller, &TwainController::oneBitScanDetected, &controller,
                     [this](int count, int dpi) {
                         events << QStringLiteral("onebit %1 %2").arg(count).arg(dpi);
                     });
    QObject::connect(&controller, &TwainController::scanCompleted, &controller, [this](int pages) {
        events << QStringLiteral("completed %1").arg(pages);
        busyAtOutcome = controller_.busy();
        ++outcomes;
    });
    QObject::connect(&controller, &TwainController::scanFailed, &controller,
                     [this](const QString& text) {
                         events << QStringLiteral("failed ") + text;
                         busyAtOutcome = controller_.busy();
                         ++outcomes;
                     });
}

bool ControllerSignalLog::waitForOutcome()
{
    // An outcome recorded before this call would not wake the loop below. The count is not reset,
    // so a second wait on the same log returns at once.
    if (outcomes > 0) return true;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&controller_, &TwainController::scanCompleted, &loop, &QEventLoop::quit);
    QObject::connect(&controller_, &TwainController::scanFailed, &loop, &QEventLoop::quit);
    // After two minutes the guard quits the loop with the count still 0, which gives false.
    guard.start(120000);
    // The loop ends only when the acquisition has returned, so the status text that
    // follows the outcome is recorded too.
    loop.exec();
    return outcomes > 0;
}

}  // namespace TessivoTest
