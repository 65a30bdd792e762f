// MainWindow's side of scanning: the scan command and its dialog, the start of an
// acquisition on the scanner controller, and the pages and outcomes the controller reports.

#include "app/shell/main_window.h"

#include "app/intake/scanner_config.h"
#include "app/intake/twain_controller.h"
#include "app/shell/prompts.h"
#include "app/shell/settings_stores.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/workspace/scan_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QStatusBar>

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

// The scanner controller's pages, 1-bit notice, outcome and status texts.
void MainWindow::connectScannerController()
{
    connect(twainController, &TwainController::pageScanned, this, &MainWindow::onPageScanned);
    connect(twainController, &TwainController::oneBitScanDetected, this,
            &MainWindow::warnOneBitScan);
    connect(twainController, &TwainController::scanCompleted, this, [this] { busy = false; });
    connect(twainController, &TwainController::scannerStatusChanged, this,
            [this](const QString& status) { showStatusMessage(statusBar(), status, 4000); });
    connect(twainController, &TwainController::scanFailed, this, [this](const QString& message) {
        busy = false;
        showMessage(this, QMessageBox::Warning, QStringLiteral("TWAIN Scanner"), message);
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
    if (busy || (twainController && twainController->busy())) return;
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
    if (busy || (twainController && twainController->busy())) return;
    ScannerConfig config;
    config.dpi = scanDpi;
    config.sourceMode = sourceMode;
    config.color = scanColorMode;
    config.showNativeUi =
        windowActions.nativeScannerUi && windowActions.nativeScannerUi->isChecked();
    if (twainController && twainController->startScan(config)) busy = true;
}

void MainWindow::onPageScanned(QImage image, int pageIndex, int dpi)
{
    ++scanCounter;
    addPageImage(image, dpi < 1 ? scanDpi : dpi, QStringLiteral("Scan #%1").arg(scanCounter),
                 QStringLiteral("Tessivo_Scan"), false);
}

}  // namespace Tessivo
