// MainWindow's control of the watch-folder batch worker: its signals, the configuration
// dialog, the toolbar's watch button and the report of a finished job. The worker's jobs run
// on the global thread pool; everything here runs on the GUI thread.

#include "app/shell/main_window.h"

#include "app/intake/watch/batch_worker.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/prompts.h"
#include "app/shell/translation/ui_text_translation.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/tools/watch_folder/watch_folder_dialog.h"

#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace Tessivo {

// The batch worker's job progress, status texts, live thresholds and finished jobs.
void MainWindow::connectBatchWorker()
{
    connect(batchWorker, &BatchWorker::jobFinished, this, &MainWindow::onBatchJobFinished);
    connect(batchWorker, &BatchWorker::liveThresholdComputed, this, [this](int threshold) {
        // The slider belongs to the batch's pages while there are any.
        if (batch->isEmpty() && runState->idle() && inspector)
            inspector->showLiveThreshold(threshold);
    });
    connect(
        batchWorker, &BatchWorker::jobFileNotWritten, this,
        [this](const QString& fileName, const QString& reason) {
            watchFolderFailures.append(QStringLiteral("Not written: %1: %2").arg(fileName, reason));
        });
    connect(batchWorker, &BatchWorker::jobProgress, this,
            [this](int completedCount, int totalCount, const QString& currentFileName) {
                if (controls.watchProgressBar) {
                    controls.watchProgressBar->setMaximum(totalCount < 2 ? 1 : totalCount);
                    controls.watchProgressBar->setValue(completedCount);
                    controls.watchProgressBar->show();
                }
                showStatusMessage(statusBar(),
                                  QStringLiteral("Watch Folder: %1 (%2/%3)")
                                      .arg(currentFileName, QString::number(completedCount),
                                           QString::number(totalCount)));
            });
    connect(batchWorker, &BatchWorker::jobFileFailed, this,
            [this](const QString&, const QString& reason) {
                watchFolderFailures.append(reason);
                showStatusMessage(statusBar(), QStringLiteral("Watch Folder: %1").arg(reason));
            });
    // Also between jobs: what a pass found goes into the next job's report.
    connect(batchWorker, &BatchWorker::watchFolderWarning, this, [this](const QString& message) {
        watchFolderFailures.append(message);
        showStatusMessage(statusBar(), QStringLiteral("Watch Folder: %1").arg(message));
    });
    connect(batchWorker, &BatchWorker::watchFolderStatus, this,
            [this](const QString& message) { showStatusMessage(statusBar(), message, 5000); });
}

void MainWindow::onConfigureWatchFolder()
{
    WatchFolderDialog dialog(batchWorker->watchFolderSettings(), this);
    if (prompts().runDialog(dialog) != QDialog::Accepted) return;
    const WatchFolderSettings chosen = dialog.settings();
    // The worker refuses a blank folder or a missing intake folder; its previous settings
    // then stay, and so does the status bar.
    if (!batchWorker->configureWatchFolder(chosen)) return;
    showStatusMessage(statusBar(),
                      QStringLiteral("Watch folder configured: %1 -> %2")
                          .arg(chosen.inputFolder, chosen.outputFolder),
                      5000);
}

void MainWindow::onWatchFolderToggled()
{
    if (!controls.watchButton) return;
    const bool on = controls.watchButton->isChecked();
    if (on && batchWorker->watchFolderSettings().inputFolder.isEmpty()) {
        onConfigureWatchFolder();
        if (batchWorker->watchFolderSettings().inputFolder.isEmpty()) {
            controls.watchButton->setChecked(false);
            return;
        }
    }

    batchWorker->setWatching(on);
    // Files that arrived before monitoring was switched on are picked up now.
    if (on) batchWorker->scanWatchFolder();

    if (on) {
        setTranslatedText(controls.watchButton, QStringLiteral("Watch: ON"));
        controls.watchButton->setStyleSheet(
            QStringLiteral("background-color: #059669; color: white; border-color: #10b981;"));
        showStatusMessage(statusBar(), QStringLiteral("Automated hot-folder monitoring active."),
                          4000);
    } else {
        setTranslatedText(controls.watchButton, QStringLiteral("Watch: OFF"));
        controls.watchButton->setStyleSheet(QString());
        showStatusMessage(statusBar(), QStringLiteral("Watch folder monitoring disabled."), 4000);
    }
}

void MainWindow::onBatchJobFinished(int totalCompleted, double totalSeconds, double avgPagesPerSec)
{
    if (controls.watchProgressBar) controls.watchProgressBar->hide();
    // A long command running now refreshes these itself when it ends.
    if (runState->idle()) {
        updateBatchControls();
        refreshInspector();
    }
    const QString report =
        QStringLiteral("Watch Folder processed %1 page(s) in %2 s (%3 pages/sec).")
            .arg(QString::number(totalCompleted), QString::number(totalSeconds, 'f', 1),
                 QString::number(avgPagesPerSec, 'f', 1));
    // A failed file says why, and stays on the status bar until replaced: it asks the user
    // to act.
    // The reasons are the system's and the writers' own words, left as they are.
    if (watchFolderFailures.isEmpty()) {
        showStatusMessage(statusBar(), report, 6000);
    } else {
        statusBar()->showMessage(translateUiText(report) + QLatin1Char(' ') +
                                 watchFolderFailures.join(QLatin1Char(' ')));
        watchFolderFailures.clear();
    }
}

}  // namespace Tessivo
