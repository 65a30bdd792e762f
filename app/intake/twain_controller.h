// TwainController: the desktop program's scanner intake. It keeps one list of scan sources
// of four kinds (native TWAIN sources, WIA scanners, 32-bit TWAIN sources through the
// TessivoTwain32 bridge, two virtual test sources), remembers the user's choice in the
// settings store ("scanner/lastSelected") and runs one acquisition at a time, handing
// every page to its owner through pageScanned.
//
// Everything happens on the GUI thread, except the listing, which runs in a child process
// (the program "tessivo-scanner-lister" beside the running program, else the one of this
// build): SANE cannot cancel a listing that probes its network backends for seconds, but
// a child can be left behind, so neither the window nor the program's exit waits for it.
// Acquisitions that wait for a scanner keep the event loop turning (a nested loop for the
// bridge, a wait loop for in-process TWAIN, event processing between pages for WIA), so the
// owner may receive pages, and may even delete the controller, while a scan runs: the
// acquisition then releases what it holds and returns without another signal.
//
// Every acquisition ends the same way: its pages as they arrive, then busy cleared, then
// oneBitScanDetected when 1-bit pages came, then exactly one of scanCompleted or
// scanFailed, mostly followed by one scannerStatusChanged text.
//
// The sources themselves, one per kind, are in scan_sources/: the controller lists their
// entries, picks the source of the selected entry and reports every acquisition's end in
// the same way.
//
// Tests may shorten the deadlines with TESSIVO_TWAIN_TEST_DEADLINE_MS (the in-process
// wait for the first transfer) and
// TESSIVO_BRIDGE_CLIENT_TEST_DEADLINES_MS="<listing>,<watchdog with dialog>,<without>".
#pragma once

#include <QtGui/qwindowdefs.h>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "app/intake/scan_sources/virtual_scan_source.h"
#include "app/intake/scanner_config.h"
#include "app/intake/scanner_source_listing.h"

class QProcess;

namespace Tessivo {

class TwainController : public QObject {
    Q_OBJECT

public:
    // Empty: no sources, no selection, not busy, parent window 0. Until initialize runs,
    // startScan scans from the virtual feeder.
    explicit TwainController(QObject* parent = nullptr);
    // Frees the members only; a listing still running is killed, not waited for. A running
    // acquisition notices that the controller is gone, ends its child process or scanner
    // session and emits nothing more.
    ~TwainController() override;

    // Lists every source (native TWAIN, the bridge's sources, WIA, then the two virtual
    // ones), keeps the selection when it is listed again, else restores the remembered
    // one, else selects the first entry, and reports "Ready (%1)". `parentWindow` is
    // stored and handed to the scanner managers as it is, never dereferenced. Blocks until
    // the lister ends (up to 8 s when the bridge program hangs, as long as SANE takes);
    // refreshes on behalf of the user go through listSourcesInBackground. False, changing
    // nothing, while busy.
    bool initialize(WId parentWindow);

    // The same listing, but the caller goes on at once: the list is applied on the GUI
    // thread when the lister ends (selection as in initialize, no status text), then
    // sourcesListed is emitted. `parentWindow` is stored at once. Until the list arrives
    // sourceNames is what it was; initialize and startScan wait for it first, so that a
    // scan uses the remembered scanner. A lister that cannot start or fails gives the two
    // virtual entries only. Nothing while busy or while a background listing runs.
    void listSourcesInBackground(WId parentWindow);
    // A background listing has started and its list has not been applied yet.
    bool listingSources() const { return listing_; }

    // Selects a listed entry (exact, case-sensitive text), writes it to
    // "scanner/lastSelected" and reports "Selected: %1". Allowed while busy. False, with
    // no signal and no settings write, for any text that is not an entry.
    bool selectScanner(const QString& entry);

    // Marks the controller busy, reports the opening status of the selected source's kind
    // and starts the acquisition from a single-shot timer (250 ms for the virtual
    // sources, 50 ms otherwise) so that the status reaches the screen first. A selection
    // that no listing produced scans from the virtual source. False, with no signal, while
    // busy.
    bool startScan(const ScannerConfig& config);

    // An acquisition is scheduled or running.
    bool busy() const { return busy_; }
    // Every source entry in listing order.
    const QStringList& sourceNames() const { return sources_.sourceNames; }
    // The chosen entry; empty before the first initialize.
    const QString& selectedSource() const { return selectedSource_; }
    // The handle given to the last initialize.
    WId parentWindow() const { return parentWindow_; }

    static constexpr QLatin1StringView kVirtualFeederEntry = VirtualScanSource::kFeederEntry;
    static constexpr QLatin1StringView kVirtualFlatbedEntry = VirtualScanSource::kFlatbedEntry;

    // What the lister program prints: native TWAIN sources, the sources of the bridge
    // program `bridge` (a path), then WIA scanners; no virtual entries. Blocks as long as
    // the scanner services take. Runs in the lister program, one listing in the process.
    static ScannerSourceListing listSources(WId parentWindow, const QString& bridge);

signals:
    // One page, in page order; pageIndex counts from 0 within one acquisition; dpi is the
    // page's resolution as the acquisition determined it.
    void pageScanned(const QImage& image, int pageIndex, int dpi);
    // At most once per acquisition, after the last page and before the outcome, when
    // pages came as 1-bit images: their number and the resolution of the first one.
    void oneBitScanDetected(int pageCount, int detectedDpi);
    // The acquisition ended normally or was cancelled (totalPages 0).
    void scanCompleted(int totalPages);
    // The acquisition failed; a user text that names the scanner and the remedy.
    void scanFailed(const QString& errorMessage);
    // A progress or outcome text for the status line.
    void scannerStatusChanged(const QString& status);
    // The list of a background listing was applied to sourceNames and selectedSource.
    void sourcesListed();

private:
    // Starts the lister for parentWindow_; `inBackground`: its end or failure to start
    // calls finishBackgroundListing.
    void startLister(bool inBackground);
    // Waits for the lister, then its list followed by the two virtual entries (those
    // alone when the lister failed).
    ScannerSourceListing takeListerOutput();
    // Takes the lists and keeps, restores or chooses the selection.
    void applyListing(ScannerSourceListing listing);
    // Waits for a background listing still running, applies it and emits sourcesListed.
    void finishBackgroundListing();

    // The source of the selected entry and what its listing mapped it to.
    std::shared_ptr<ScanSource> sourceOf(const QString& entry, QString& target) const;
    // Runs the acquisition of `source` and reports its end: busy cleared, then
    // oneBitScanDetected, then the outcome and its status text.
    void runScan(const std::shared_ptr<ScanSource>& source, const ScanJob& job);

    bool busy_ = false;
    ScannerSourceListing sources_;
    QString selectedSource_;
    WId parentWindow_ = 0;
    bool listing_ = false;
    QProcess* lister_ = nullptr;  // a child of the controller while listing_ is set
    // Shared with a running acquisition, which may outlive the controller.
    std::shared_ptr<ScanSource> virtual_;
    std::shared_ptr<ScanSource> twain_;
    std::shared_ptr<ScanSource> bridge_;
    std::shared_ptr<ScanSource> wia_;
};

}  // namespace Tessivo
