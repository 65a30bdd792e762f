// MainWindow's side of scanning: the scan command and its dialog, the start of an
// acquisition on the scanner controller, and the pages and outcomes the controller reports.

#include "app/shell/main_window.h"

#include "app/intake/scanner_config.h"
#include "app/intake/twain_controller.h"
#include "app/shell/intake_page.h"
#include "app/shell/prompts.h"
#include "app/shell/settings_stores.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/workspace/scan_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QStatusBar>

#include <memory>

namespace Tessivo {

namespace {

// Shows the controller's sources, the selected one current.
void showScannerList(QComboBox& scannerCombo, const TwainController* controller)
{
    scannerCombo.clear();
    if (!controller) return;
    scannerCombo.addItems(controller->sourceNames());
    const int index = scannerCombo.findText(controller->selectedSource(),
                                            Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) scannerCombo.setCurrentIndex(index);
}

}  // namespace

// The scanner controller's pages, 1-bit notice, outcome and status texts. The scanned pages
// join the batch after the controller reported them: what it reports after them waits until
// they have joined, and the window stays busy until then.
void MainWindow::connectScannerController()
{
    connect(twainController, &TwainController::pageScanned, this, &MainWindow::onPageScanned);
    connect(scanIntake.get(), &PageIntakeQueue::drained, this,
            [this] { batch->holdPageWrites(false); });
    connect(twainController, &TwainController::oneBitScanDetected, this,
            [this](int pageCount, int dpi) {
                scanIntake->then([this, pageCount, dpi] { warnOneBitScan(pageCount, dpi); });
            });
    connect(twainController, &TwainController::scanCompleted, this,
            [this] { scanIntake->then([this] { runState->end(); }); });
    connect(twainController, &TwainController::scannerStatusChanged, this,
            [this](const QString& status) {
                scanIntake->then([this, status] { showStatusMessage(statusBar(), status, 4000); });
            });
    connect(twainController, &TwainController::scanFailed, this, [this](const QString& message) {
        scanIntake->then([this, message] {
            runState->end();
            showMessage(this, QMessageBox::Warning, QStringLiteral("TWAIN Scanner"), message);
        });
    });
}

void MainWindow::onTwainScan()
{
    openScanDialog(false);
}

// Opens the scan dialog, or scans at once with the stored settings when the user chose
// to skip it and `forceDialog` is false. Nothing while busy or scanning.
void MainWindow::openScanDialog(bool forceDialog)
{
    if (!runState->idle()) return;
    if (!forceDialog && skipScanDialog) {
        startTwainScan(scanSourceMode);
        return;
    }

    ScanDialogChoices start;
    start.dpi = scanDpi;
    start.sourceMode = scanSourceMode;
    start.color = scanColorMode;
    start.showNativeUi =
        windowActions.nativeScannerUi && windowActions.nativeScannerUi->isChecked();
    start.skipDialog = skipScanDialog;
    ScanDialog dialog(
        start, [this](QComboBox& combo) { refreshScannerList(combo); }, this);
    if (prompts().runDialog(dialog) != QDialog::Accepted) return;
    saveScanDialogSettings(dialog.choices());
    if (dialog.scanRequested()) startTwainScan(scanSourceMode);
}

// Shows the scanners listed so far in `scannerCombo`, the controller's selection selected,
// and lists them again (unless the controller is acquiring) without waiting: listing can
// take seconds, so the new list replaces the old one when it arrives, keeping the entry
// chosen meanwhile when it is listed again. A listing still running (the start-up one) is
// waited for instead of started again.
void MainWindow::refreshScannerList(QComboBox& scannerCombo)
{
    showScannerList(scannerCombo, twainController);
    if (!twainController || twainController->busy()) return;
    connect(
        twainController, &TwainController::sourcesListed, &scannerCombo,
        [this, &scannerCombo] {
            const QString chosen = scannerCombo.currentText();
            showScannerList(scannerCombo, twainController);
            const int index =
                scannerCombo.findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0) scannerCombo.setCurrentIndex(index);
        },
        Qt::SingleShotConnection);
    if (!twainController->listingSources())
        twainController->listSourcesInBackground(twainController->parentWindow());
}

// Stores the dialog's choices in the window, the scanner controller and the "scanner/"
// settings keys.
void MainWindow::saveScanDialogSettings(const ScanDialogChoices& choices)
{
    if (!choices.scanner.isEmpty() && twainController)
        twainController->selectScanner(choices.scanner);
    scanDpi = choices.dpi;
    scanSourceMode = choices.sourceMode;
    scanColorMode = choices.color;
    skipScanDialog = choices.skipDialog;
    if (windowActions.nativeScannerUi)
        windowActions.nativeScannerUi->setChecked(choices.showNativeUi);

    ProgramSettings settings;
    settings.setValue(QStringLiteral("scanner/dpi"), choices.dpi);
    settings.setValue(QStringLiteral("scanner/sourceMode"),
                      choices.sourceMode == 0 || choices.sourceMode == 1 ? choices.sourceMode : 2);
    settings.setValue(QStringLiteral("scanner/colorMode"), choices.color);
    settings.setValue(QStringLiteral("scanner/showNativeUi"), choices.showNativeUi);
    settings.setValue(QStringLiteral("scanner/skipDialog"), choices.skipDialog);
}

// Starts one acquisition with the stored settings and `sourceMode` (0 flatbed, 1 feeder,
// 2 duplex); busy until the controller reports the outcome. Nothing while busy or
// scanning.
void MainWindow::startTwainScan(int sourceMode)
{
    if (!runState->idle()) return;
    ScannerConfig config;
    config.dpi = scanDpi;
    config.sourceMode = sourceMode;
    config.color = scanColorMode;
    config.showNativeUi =
        windowActions.nativeScannerUi && windowActions.nativeScannerUi->isChecked();
    if (twainController && twainController->startScan(config)) runState->begin();
}

// Queues the page on the scan intake: prepared on its thread with the window's settings now,
// it joins the batch and is shown after the pages scanned before it.
void MainWindow::onPageScanned(QImage image, int pageIndex, int dpi)
{
    Q_UNUSED(pageIndex);
    ++scanCounter;
    if (image.isNull() || !engineReady()) return;
    const QString name = QStringLiteral("Scan #%1").arg(scanCounter);
    const int pageDpi = dpi < 1 ? scanDpi : dpi;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The pages are written on the intake's thread (prepareIntakePage), not by the autosave.
    batch->holdPageWrites(true);
    scanIntake->add([this, image, name, pageDpi, clock, settings = intakeSettings()] {
        return [this, image, name, pageDpi, clock, settings, files = batch->planNewPage(),
                engine = scanner.get()]() mutable -> PageTask::Updater {
            auto prepared = std::make_shared<IntakePage>(
                prepareIntakePage(image, pageDpi, name, settings, std::move(files), *engine, true));
            return [this, prepared, name, clock] {
                joinIntakePage(std::move(*prepared), name, QStringLiteral("Tessivo_Scan"), false,
                               *clock, nullptr);
            };
        };
    });
}

}  // namespace Tessivo
