// 32-bit TWAIN sources through the bridge program TessivoTwain32, run as a child process
// once per listing and once per scan; its protocol lines become source entries, status
// texts and pages (the pages travel as BMP files in a private temporary folder,
// bridge_page_file.h). The client waits in a nested event loop, so the window stays alive;
// its deadlines are in bridge_client_deadlines.h.
//
// Notes:
// (1) The client decides from the lines, with one exception: the exit code that says the
//     bridge refused its page folder, whose error line would otherwise read like a
//     scanner's failure. It discards the child's standard error and never writes to its
//     standard input.
// (2) Whatever ends the nested loop (the child's end, a launch or crash error, the
//     watchdog, the controller's destruction), a child still running is killed before
//     the outcome, so none is ever left behind.
// (3) A page index is taken before pageScanned is emitted: the owner's slot may process
//     events, which may hand further lines to the client before the emission returns.
#pragma once

#include "app/intake/scan_sources/scan_source.h"
#include "app/intake/scanner_source_listing.h"

namespace Tessivo {

class BridgeScanSource : public ScanSource {
public:
    // The bridge program of this process: "TessivoTwain32" in the running program's folder.
    static QString program();
    // Adds "%1 [TWAIN 32-bit]" for every source that `program` lists with "--list" within
    // the listing deadline. Adds nothing when the program is missing, does not start within
    // 2 s or does not end in time (it is killed then).
    static void list(ScannerSourceListing& listing, const QString& program);

    QString openingStatus(const QString& entry) const override;
    // Scans the bridge source `job.target` (the name as the bridge listed it) with the
    // resolution clamped to 100..1200 dpi (300 below 1).
    ScanOutcome acquire(const ScanJob& job, ScanReport& report) override;
};

}  // namespace Tessivo
