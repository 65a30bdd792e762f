// The scanning: its commands and dialog, the start of an acquisition on the scanner
// controller, and the pages and outcomes the controller reports.

#include "app/workspace/intake/scan_feature.h"

#include "app/intake/scanner_config.h"
#include "app/intake/twain_controller.h"
#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/intake_page.h"
#include "app/shell/prompts.h"
#include "app/shell/settings_stores.h"
#include "app/shell/window_actions.h"
#include "app/shell/window_services.h"
#include "app/workspace/intake/page_intake.h"
#include "app/workspace/intake/scan_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>

#include <memory>
#include <utility>

namespace Tessivo {

namespace {

// Shows the controller's sources, the selected one current.
void showScannerList(QComboBox& scannerCombo, const TwainController& controller)
{
    // Filling an emptied combo makes its first item current, so that one stays selected when the
    // controller's source is not in the list.
    scannerCombo.clear();
    scannerCombo.addItems(controller.sourceNames());
    const int index = scannerCombo.findText(controller.selectedSource(),
                                            Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) scannerCombo.setCurrentIndex(index);
}

// This choice lives in the window's checkable action, not in ScanSettings, so a change made there
// counts for the next scan. Without the action it reads as false.
bool nativeUiChosen(WindowServices& window)
{
    const QAction* toggle = window.actions().nativeScannerUi;
    return toggle && toggle->isChecked();
}

}  // namespace

ScanFeature::ScanFeature(WindowServices& window, TwainController& controller, PageIntake& intake)
    : window(window), controller(controller), intake(intake), choices(storedScanSettings())
{
    // Connected before the commands are bound, so a scan started by a command finds its reports
    // already taken.
    takeControllerReports();
    CommandBindings& bindings = window.commandBindings();
    bindings.bind(CommandId::Scan, [this] { openScanDialog(false); });
    bindings.bind(CommandId::ScanSettingsDialog, [this] { openScanDialog(true); });
    bindings.bind(CommandId::QuickScanSimplex, [this] { startScan(1); });
    bindings.bind(CommandId::QuickScanDuplex, [this] { startScan(2); });
    bindings.bind(CommandId::QuickScanFlatbed, [this] { startScan(0); });
}

// Whatever follows the pages goes through joining.then(), which holds it back until the pages
// queued before it have joined. With three pages still being prepared, scanCompleted ends the busy
// state only after the third; a direct call would let a new command start while the batch is still
// growing.
void ScanFeature::takeControllerReports()
{
    connect(&controller, &TwainController::pageScanned, this, &ScanFeature::queueScannedPage);
    // Lifts the hold that queueScannedPage puts on page writes, once the queue has run empty.
    connect(&joining, &PageIntakeQueue::drained, this,
            [this] { window.pageBatch().holdPageWrites(false); });
    connect(&controller, &TwainController::oneBitScanDetected, this,
            [this](int pageCount, int dpi) {
                joining.then([this, pageCount, dpi] { warnOneBitScan(pageCount, dpi); });
            });
    connect(&controller, &TwainController::scanCompleted, this,
            [this] { joining.then([this] { window.commandState().end(); }); });
    connect(&controller, &TwainController::scannerStatusChanged, this,
            [this](const QString& status) {
                joining.then([this, status] { window.showStatus(status, 4000); });
            });
    connect(&controller, &TwainController::scanFailed, this, [this](const QString& message) {
        joining.then([this, message] {
            // Ends the busy state begun in startScan before the message is shown, so the window is
            // not held busy while the user reads it.
            window.commandState().end();
            showMessage(window.dialogParent(), QMessageBox::Warning,
                        QStringLiteral("TWAIN Scanner"), message);
        });
    });
}

void ScanFeature::openScanDialog(bool forceDialog)
{
    if (!window.commandState().idle()) return;
    // Skipping applies only to the plain Scan command; the settings command passes true, which
    // leaves a way back to the dialog to untick the box.
    if (!forceDialog && choices.skipDialog) {
        startScan(choices.sourceMode);
        return;
    }

    // The scanner name is left empty here, since the refresh callback selects the controller's
    // current source in the combo.
    ScanDialogChoices start;
    start.dpi = choices.dpi;
    start.sourceMode = choices.sourceMode;
    start.color = choices.color;
    start.showNativeUi = nativeUiChosen(window);
    start.skipDialog = choices.skipDialog;
    ScanDialog dialog(
        start, [this](QComboBox& combo) { refreshScannerList(combo); }, window.dialogParent());
    if (prompts().runDialog(dialog) != QDialog::Accepted) return;
    // The choices must be kept before the scan starts, because startScan reads the resolution, the
    // colour and the native dialog toggle from where they are kept, not from the dialog. It also
    // checks for idle again, as the dialog ran an event loop.
    keepDialogChoices(dialog.choices());
    if (dialog.scanRequested()) startScan(choices.sourceMode);
}

void ScanFeature::refreshScannerList(QComboBox& scannerCombo)
{
    showScannerList(scannerCombo, controller);
    if (controller.busy()) return;
    // The combo is the context object, so closing the dialog removes the connection and the
    // captured reference is not used after the combo is gone. The single-shot type stops later
    // listings from replacing the list unasked.
    connect(
        &controller, &TwainController::sourcesListed, &scannerCombo,
        [this, &scannerCombo] {
            // Read before the list is rebuilt, which clears it. If the controller has A selected
            // and the user has picked B, the rebuild selects A and the lookup below returns to B;
            // if B is no longer listed, A stays.
            const QString chosen = scannerCombo.currentText();
            showScannerList(scannerCombo, controller);
            const int index =
                scannerCombo.findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0) scannerCombo.setCurrentIndex(index);
        },
        Qt::SingleShotConnection);
    // Started after the connection is made, so its result cannot be missed. A listing already
    // running will emit the same signal and serves this combo too.
    if (!controller.listingSources()) controller.listSourcesInBackground(controller.parentWindow());
}

void ScanFeature::keepDialogChoices(const ScanDialogChoices& chosen)
{
    if (!chosen.scanner.isEmpty()) controller.selectScanner(chosen.scanner);
    choices.dpi = chosen.dpi;
    choices.sourceMode = chosen.sourceMode;
    choices.color = chosen.color;
    choices.skipDialog = chosen.skipDialog;
    if (QAction* toggle = window.actions().nativeScannerUi) toggle->setChecked(chosen.showNativeUi);

    ProgramSettings settings;
    settings.setValue(QStringLiteral("scanner/dpi"), chosen.dpi);
    // Applies the same rule as storedScanSettings: 0 and 1 are stored as they are, anything else
    // as 2.
    settings.setValue(QStringLiteral("scanner/sourceMode"),
                      chosen.sourceMode == 0 || chosen.sourceMode == 1 ? chosen.sourceMode : 2);
    settings.setValue(QStringLiteral("scanner/colorMode"), chosen.color);
    settings.setValue(QStringLiteral("scanner/showNativeUi"), chosen.showNativeUi);
    settings.setValue(QStringLiteral("scanner/skipDialog"), chosen.skipDialog);
}

// The mode given here holds for this scan only. A quick flatbed scan leaves a kept duplex choice
// in place for the next plain Scan.
void ScanFeature::startScan(int sourceMode)
{
    if (!window.commandState().idle()) return;
    ScannerConfig config;
    config.dpi = choices.dpi;
    config.sourceMode = sourceMode;
    config.color = choices.color;
    config.showNativeUi = nativeUiChosen(window);
    // Busy begins only when the controller takes the scan; the matching end() comes from its
    // scanCompleted or scanFailed report.
    if (controller.startScan(config)) window.commandState().begin();
}

void ScanFeature::queueScannedPage(QImage image, int pageIndex, int dpi)
{
    Q_UNUSED(pageIndex);
    // Counted before the checks, so a page that is dropped leaves a gap: if the second of three is
    // null, the batch gets "Scan #1" and "Scan #3".
    ++scanCounter;
    if (image.isNull() || !window.engineReady()) return;
    const QString name = QStringLiteral("Scan #%1").arg(scanCounter);
    const int pageDpi = dpi < 1 ? choices.dpi : dpi;
    // Started on delivery, so the time handed to joinIntakePage includes the wait in the queue.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The pages are written on the intake's thread (prepareIntakePage), not by the autosave.
    window.pageBatch().holdPageWrites(true);
    // Works in three steps. The outer lambda runs when the page's turn comes and then plans its
    // files and fetches the engine, while the settings were already copied on queueing. The work
    // it returns prepares the page away from the GUI thread, and the updater that returns joins it
    // to the batch.
    joining.add([this, image, name, pageDpi, clock, settings = window.intakeSettings()] {
        return
            [this, image, name, pageDpi, clock, settings, files = window.pageBatch().planNewPage(),
             engine = window.binarisationEngine()]() mutable -> PageTask::Updater {
                auto prepared = std::make_shared<IntakePage>(prepareIntakePage(
                    image, pageDpi, name, settings, std::move(files), *engine, true));
                // The page is moved out of the shared pointer, so this updater can deliver it only
                // once.
                return [this, prepared, name, clock] {
                    intake.joinIntakePage(std::move(*prepared), name,
                                          QStringLiteral("Tessivo_Scan"), false, *clock, nullptr);
                };
            };
    });
}

void ScanFeature::warnOneBitScan(int pageCount, int detectedDpi)
{
    const QString suppressKey = QStringLiteral("twain/suppressOneBitWarning");
    if (IdentitySettings().value(suppressKey, false).toBool()) return;

    MessagePrompt warning;
    warning.parent = window.dialogParent();
    warning.icon = QMessageBox::Warning;
    warning.title = QStringLiteral("1-Bit Scan Mode Detected");
    warning.text =
        QStringLiteral("Your scanner delivered %1 %2 in 1-bit (Black & White) mode (%3 DPI).")
            .arg(QString::number(pageCount),
                 pageCount == 1 ? QStringLiteral("page") : QStringLiteral("pages"),
                 QString::number(detectedDpi));
    warning.informativeText = QStringLiteral(
        "For optimal results with Tessivo®, please select 8-bit Grayscale (256 levels) or Color "
        "in your scanner settings — 300 DPI Grayscale is recommended for the best possible "
        "quality — and let Tessivo® produce the crisp 1-bit output.");
    warning.checkBoxText = QStringLiteral("Don't show this warning again");
    // Written only when the box is ticked, so the key is never set to false here.
    if (prompts().ask(warning).checkBoxChecked) IdentitySettings().setValue(suppressKey, true);
}

void ScanFeature::dropPagesWaiting()
{
    joining.cancelAndWait();
}

}  // namespace Tessivo
