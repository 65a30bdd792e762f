#include "app/shell/startup/startup_actions.h"

#include "app/shell/main_window.h"
#include "app/shell/settings_stores.h"
#include "app/shell/viewer/document_viewer.h"

#include <QAction>
#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>

namespace Tessivo {

void showStartupWindow(QWidget& window, const StartupOptions& options)
{
    if (!options.snapshotPath.isEmpty()) {
        window.show();
        return;
    }
    // There is no start-up show command to honour on this platform; the stored state alone
    // decides.
    const ProgramSettings settings;
    const QByteArray geometry = settings.value(QStringLiteral("window/geometry")).toByteArray();
    if (!geometry.isEmpty()) window.restoreGeometry(geometry);
    if (settings.value(QStringLiteral("window/maximized"), true).toBool())
        window.showMaximized();
    else
        window.show();
}

void scheduleStartupActions(QObject* context, const StartupOptions& options,
                            const StartupActions& actions)
{
    if (!options.startupFiles.isEmpty() || options.splitPreview)
        QTimer::singleShot(40, context, actions.startupImport);
    else if (options.snapshotPath.isEmpty())
        QTimer::singleShot(250, context, actions.recoveryCheck);
    if (!options.snapshotPath.isEmpty()) QTimer::singleShot(350, context, actions.uiSnapshot);
}

void deferredStartupImport(MainWindow& window, const QStringList& startupFiles, bool splitPreview)
{
    if (!startupFiles.isEmpty()) window.importFilePaths(startupFiles);
    if (!splitPreview || window.pages.isEmpty()) return;
    if (window.viewer) window.viewer->setViewMode(ViewMode::SplitCurtain);
    if (window.splitViewAction) window.splitViewAction->setChecked(true);
}

void captureUiSnapshot(QWidget& window, QCoreApplication& app, const QString& snapshotPath)
{
    window.grab().save(snapshotPath, "PNG");
    // Not quit(): in Qt 6 that closes the windows first, and the main window's close would
    // then store this run's geometry over the user's and ask about unsaved pages, or refuse
    // while busy, and the program would never end.
    app.exit(0);
}

}  // namespace Tessivo
