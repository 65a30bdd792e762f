// TessivoEnterprise, the desktop program: prepares the application, reads the command
// line, builds and shows the one main window, queues the start-up actions and runs the
// event loop, whose result is the exit code.
#include "app/desktop/desktop_window.h"
#include "app/shell/startup/application_setup.h"
#include "app/shell/startup/startup_actions.h"
#include "app/shell/startup/startup_options.h"

#include <QApplication>

#include <functional>
#include <utility>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Tessivo::prepareApplication(app);
    const Tessivo::StartupOptions options =
        Tessivo::parseStartupArguments(QCoreApplication::arguments());

    Tessivo::DesktopWindow window;
    Tessivo::showStartupWindow(window, options);
    Tessivo::scheduleStartupActions(
        &window, options,
        {[&](std::function<void()> done) {
             Tessivo::deferredStartupImport(window, options.startupFiles, options.splitPreview,
                                            std::move(done));
         },
         [&] { window.offerCrashRecovery(); },
         [&] { Tessivo::captureUiSnapshot(window, app, options.snapshotPath); }});
    return app.exec();
}
