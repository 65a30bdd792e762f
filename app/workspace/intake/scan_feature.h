// ScanFeature: scanning into the batch. Its commands open the scan dialog (CommandId::Scan,
// which scans at once when the user chose to skip the dialog; CommandId::ScanSettingsDialog,
// which always asks) or scan at once from one feed (CommandId::QuickScanSimplex,
// QuickScanDuplex, QuickScanFlatbed). It keeps the scanner choices (ScanSettings, read at
// start) and takes the controller's reports: the scanned pages are prepared in order away
// from the GUI thread and join the batch (PageIntake); what the controller reports after
// them (its outcome, status texts, the 1-bit notice) waits until they have joined, and the
// command state stays busy until then.
//
// Works through the window's narrow face (WindowServices) and the window's scanner
// controller. Made by the window's assembly; the window and the controller outlive it. GUI
// thread only.
#pragma once

#include "app/shell/tasks/page_intake_queue.h"
#include "app/workspace/intake/scan_settings.h"

#include <QImage>
#include <QObject>

class QComboBox;

namespace Tessivo {

class PageIntake;
class TwainController;
class WindowServices;
struct ScanDialogChoices;

class ScanFeature : public QObject {
    Q_OBJECT

public:
    // Reads the stored scanner choices, takes the controller's reports and binds the
    // feature's commands in the window's command bindings.
    ScanFeature(WindowServices& window, TwainController& controller, PageIntake& intake);

    // The scan dialog, or a scan at once with the kept choices when the user chose to skip it
    // and `forceDialog` is false. Saving or scanning from the dialog keeps its choices (and
    // stores them under "scanner/"); scanning then starts. Nothing while not idle.
    void openScanDialog(bool forceDialog);
    // Starts one acquisition with the kept choices and `sourceMode` (0 flatbed, 1 feeder,
    // 2 duplex); busy until the controller reports the outcome. Nothing while not idle.
    void startScan(int sourceMode);
    // A page the scanner delivered (`dpi` below 1: the kept resolution) is named "Scan #<n>",
    // n counting every page delivered, then queued: prepared on its own thread with the
    // window's intake settings now, it joins the batch and is shown after the pages scanned
    // before it. A null page only counts; without an engine nothing is queued (engineReady
    // says why).
    void queueScannedPage(QImage image, int pageIndex, int dpi);
    // Warns once per scan that the scanner delivered `pageCount` 1-bit pages at
    // `detectedDpi`, unless the user ticked "Don't show this warning again"
    // ("twain/suppressOneBitWarning" in the identity store).
    void warnOneBitScan(int pageCount, int detectedDpi);
    // Drops the scanned pages not yet joined: the one being prepared is finished and dropped,
    // and the reports queued behind them run. Returns once done.
    void dropPagesWaiting();

    // Scanned pages are still being prepared or joining, or reports wait behind them.
    bool pagesWaiting() const { return !joining.idle(); }
    // The pages the scanner delivered in this run of the program.
    int scannedPageCount() const { return scanCounter; }
    // The kept scanner choices.
    const ScanSettings& settings() const { return choices; }
    // The resolution (dpi, 100..1200) scans ask for from now on, kept for this run only.
    void setResolution(int dpi) { choices.dpi = dpi; }

private:
    // The controller's pages, 1-bit notice, outcome and status texts.
    void takeControllerReports();
    // Shows the scanners listed so far in `scannerCombo`, the controller's selection
    // selected, and lists them again (unless the controller is acquiring) without waiting:
    // listing can take seconds, so the new list replaces the old one when it arrives, keeping
    // the entry chosen meanwhile when it is listed again. A listing still running (the
    // start-up one) is waited for instead of started again.
    void refreshScannerList(QComboBox& scannerCombo);
    // Keeps the dialog's choices here and in the controller, and stores them under "scanner/".
    void keepDialogChoices(const ScanDialogChoices& chosen);

    WindowServices& window;
    TwainController& controller;
    PageIntake& intake;
    ScanSettings choices;
    // The scanned pages on their way into the batch, in order.
    PageIntakeQueue joining;
    int scanCounter = 0;
};

}  // namespace Tessivo
