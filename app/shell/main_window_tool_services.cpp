// MainWindow's face to the job profile and watch folder features (WindowServices): its kept
// controls, the defaults of new pages and the inspector's threshold.

#include "app/shell/main_window.h"

#include "app/shell/inspector/page_inspector.h"

namespace Tessivo {

WindowControls& MainWindow::windowControls()
{
    return controls;
}

IntakeDefaults MainWindow::intakeDefaults() const
{
    return {thresholdMode, fixedThreshold};
}

void MainWindow::setIntakeDefaults(const IntakeDefaults& defaults)
{
    thresholdMode = defaults.thresholdMode;
    fixedThreshold = defaults.fixedThreshold;
}

int MainWindow::shownThreshold() const
{
    return inspector ? inspector->threshold() : 128;
}

void MainWindow::showLiveThreshold(int threshold)
{
    if (inspector) inspector->showLiveThreshold(threshold);
}

}  // namespace Tessivo
