#include "app/shell/startup/startup_actions.h"

#include "app/shell/document_folder_files.h"
#include "app/shell/main_window.h"
#include "app/shell/settings_stores.h"
#include "app/shell/startup/window_fit.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/writers/qt/output_file_qt.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace Tessivo {

namespace {

// The window's own size would overhang a small screen, and un-maximizing would give it back.
void fitToScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    window.resize(fittedWindowSize(window.size(), available));
    window.move(centredWindowRect(window.size(), available).topLeft());
}

}  // namespace

void showStartupWindow(QWidget& window, const StartupOptions& options)
{
    if (!options.snapshotPath.isEmpty()) {
        fitToScreen(window);
        window.show();
        return;
    }
    // There is no start-up show command to honour on this platform; the stored state alone
    // decides.
    const ProgramSettings settings;
    const QByteArray geometry = settings.value(QStringLiteral("window/geometry")).toByteArray();
    if (geometry.isEmpty() || !window.restoreGeometry(geometry)) fitToScreen(window);
    if (settings.value(QStringLiteral("window/maximized"), true).toBool())
        window.showMaximized();
    else
        window.show();
}

void scheduleStartupActions(QObject* context, const StartupOptions& options,
                            const StartupActions& actions)
{
    // The import runs as the window's task, so the snapshot's timer may fire while it runs:
    // the snapshot then waits for the import's end and shows the imported pages.
    struct SnapshotGate {
        bool importRunning = false;
        bool snapshotDue = false;
    };
    const auto gate = std::make_shared<SnapshotGate>();
    if (!options.startupFiles.isEmpty() || options.splitPreview) {
        gate->importRunning = true;
        QTimer::singleShot(40, context, [actions, gate] {
            actions.startupImport([actions, gate] {
                gate->importRunning = false;
                if (gate->snapshotDue) actions.uiSnapshot();
            });
        });
    } else if (options.snapshotPath.isEmpty()) {
        QTimer::singleShot(250, context, actions.recoveryCheck);
    }
    if (!options.snapshotPath.isEmpty()) {
        QTimer::singleShot(350, context, [actions, gate] {
            if (gate->importRunning)
                gate->snapshotDue = true;
            else
                actions.uiSnapshot();
        });
    }
}

void deferredStartupImport(MainWindow& window, const QStringList& startupFiles, bool splitPreview,
                           std::function<void()> done)
{
    QStringList paths;
    for (const QString& path : startupFiles) {
        if (QFileInfo(path).isDir())
            paths.append(documentFilesInFolder(path));
        else
            paths.append(path);
    }
    const auto preview = [&window, splitPreview, done = std::move(done)] {
        if (splitPreview && !window.batch->isEmpty()) {
            if (window.viewer) window.viewer->setViewMode(ViewMode::SplitCurtain);
            if (window.windowActions.splitView) window.windowActions.splitView->setChecked(true);
        }
        if (done) done();
    };
    if (paths.isEmpty())
        preview();
    else
        window.importFilePaths(paths, preview);
}

void captureUiSnapshot(QWidget& window, QCoreApplication& app, const QString& snapshotPath)
{
    // The texts the import has just written (page counts, "All (4)") have only asked their
    // layouts for room, as the next turn of the event loop would give it: each pass settles
    // one level of nested layouts, and the window nests fewer than this.
    constexpr int kLayoutLevels = 12;
    for (int level = 0; level < kLayoutLevels; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QByteArray png;
    QBuffer buffer(&png);
    QString error = QStringLiteral("cannot write '%1': the window could not be encoded as PNG")
                        .arg(QDir::toNativeSeparators(snapshotPath));
    const bool saved = buffer.open(QIODevice::WriteOnly) && window.grab().save(&buffer, "PNG") &&
                       writeOutputFile(snapshotPath, png, error);
    if (!saved) std::fprintf(stderr, "[ERROR] UI snapshot not saved: %s\n", qUtf8Printable(error));
    // Not quit(): in Qt 6 that closes the windows first, and the main window's close would
    // then store this run's geometry over the user's and ask about unsaved pages, or refuse
    // while busy, and the program would never end.
    app.exit(saved ? 0 : 1);
}

}  // namespace Tessivo
