#include "app/tools/watch_folder/watch_folder_feature.h"

#include "app/intake/watch/batch_worker.h"
#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/prompts.h"
#include "app/shell/translation/ui_text_translation.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/window_controls.h"
#include "app/shell/window_services.h"
#include "app/tools/watch_folder/watch_folder_dialog.h"

#include <QProgressBar>
#include <QPushButton>

namespace Tessivo {

WatchFolderFeature::WatchFolderFeature(WindowServices& window, BatchWorker& worker)
    : window(window), worker(worker)
{
    window.commandBindings().bind(CommandId::ConfigureWatchFolder, [this] { configure(); });
    window.commandBindings().bind(CommandId::ToggleWatchFolder, [this] { toggle(); });
    followWorker();
}

// The worker's job progress, status texts, live thresholds and finished jobs.
void WatchFolderFeature::followWorker()
{
    connect(&worker, &BatchWorker::jobFinished, this, &WatchFolderFeature::reportFinishedJob);
    connect(&worker, &BatchWorker::liveThresholdComputed, this, [this](int threshold) {
        // The slider belongs to the batch's pages while there are any.
        if (window.pageBatch().isEmpty() && window.commandState().idle())
            window.showLiveThreshold(threshold);
    });
    connect(&worker, &BatchWorker::jobFileNotWritten, this,
            [this](const QString& fileName, const QString& reason) {
                failures.append(QStringLiteral("Not written: %1: %2").arg(fileName, reason));
            });
    connect(&worker, &BatchWorker::jobProgress, this,
            [this](int completedCount, int totalCount, const QString& currentFileName) {
                if (QProgressBar* bar = window.windowControls().watchProgressBar) {
                    bar->setMaximum(totalCount < 2 ? 1 : totalCount);
                    bar->setValue(completedCount);
                    bar->show();
                }
                window.showStatus(QStringLiteral("Watch Folder: %1 (%2/%3)")
                                      .arg(currentFileName, QString::number(completedCount),
                                           QString::number(totalCount)),
                                  0);
            });
    connect(&worker, &BatchWorker::jobFileFailed, this,
            [this](const QString&, const QString& reason) {
                failures.append(reason);
                window.showStatus(QStringLiteral("Watch Folder: %1").arg(reason), 0);
            });
    // Also between jobs: what a pass found goes into the next job's report.
    connect(&worker, &BatchWorker::watchFolderWarning, this, [this](const QString& message) {
        failures.append(message);
        window.showStatus(QStringLiteral("Watch Folder: %1").arg(message), 0);
    });
    connect(&worker, &BatchWorker::watchFolderStatus, this,
            [this](const QString& message) { window.showStatus(message, 5000); });
}

void WatchFolderFeature::configure()
{
    WatchFolderDialog dialog(worker.watchFolderSettings(), window.dialogParent());
    if (prompts().runDialog(dialog) != QDialog::Accepted) return;
    const WatchFolderSettings chosen = dialog.settings();
    // The worker refuses a blank folder or a missing intake folder; its previous settings
    // then stay, and so does the status bar.
    if (!worker.configureWatchFolder(chosen)) return;
    window.showStatus(QStringLiteral("Watch folder configured: %1 -> %2")
                          .arg(chosen.inputFolder, chosen.outputFolder),
                      5000);
}

void WatchFolderFeature::toggle()
{
    QPushButton* button = window.windowControls().watchButton;
    if (!button) return;
    const bool on = button->isChecked();
    if (on && worker.watchFolderSettings().inputFolder.isEmpty()) {
        configure();
        if (worker.watchFolderSettings().inputFolder.isEmpty()) {
            button->setChecked(false);
            return;
        }
    }

    worker.setWatching(on);
    // Files that arrived before monitoring was switched on are picked up now.
    if (on) worker.scanWatchFolder();

    if (on) {
        setTranslatedText(button, QStringLiteral("Watch: ON"));
        button->setStyleSheet(
            QStringLiteral("background-color: #059669; color: white; border-color: #10b981;"));
        window.showStatus(QStringLiteral("Automated hot-folder monitoring active."), 4000);
    } else {
        setTranslatedText(button, QStringLiteral("Watch: OFF"));
        button->setStyleSheet(QString());
        window.showStatus(QStringLiteral("Watch folder monitoring disabled."), 4000);
    }
}

void WatchFolderFeature::reportFinishedJob(int totalCompleted, double totalSeconds,
                                           double avgPagesPerSec)
{
    if (QProgressBar* bar = window.windowControls().watchProgressBar) bar->hide();
    // A long command running now refreshes these itself when it ends.
    if (window.commandState().idle()) {
        window.updateBatchControls();
        window.refreshInspector();
    }
    const QString report =
        QStringLiteral("Watch Folder processed %1 page(s) in %2 s (%3 pages/sec).")
            .arg(QString::number(totalCompleted), QString::number(totalSeconds, 'f', 1),
                 QString::number(avgPagesPerSec, 'f', 1));
    // A failed file says why, and stays on the status bar until replaced: it asks the user
    // to act. The reasons are the system's and the writers' own words, left as they are.
    if (failures.isEmpty()) {
        window.showStatus(report, 6000);
    } else {
        window.showStatusAsGiven(
            translateUiText(report) + QLatin1Char(' ') + failures.join(QLatin1Char(' ')), 0);
        failures.clear();
    }
}

}  // namespace Tessivo
