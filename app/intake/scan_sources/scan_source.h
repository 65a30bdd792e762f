// ScanSource: one kind of scan source of the scanner controller (twain_controller.h): the
// virtual sources, in-process TWAIN, the TessivoTwain32 bridge and WIA (over SANE). The
// controller lists the entries, picks the source of the selected one and runs its
// acquisition; the source delivers pages and progress through a ScanReport and returns
// how the scan ended, which the controller reports in the same way for every source.
#pragma once

#include <QtGui/qwindowdefs.h>
#include <QString>

#include "app/intake/scanner_config.h"

namespace Tessivo {

class ScanReport;

// One scan as the controller hands it to a source.
struct ScanJob {
    QString entry;   // the selected entry, copied at the start: "%1" of the messages
    QString target;  // the bridge's source name or the WIA device ID the listing gave it
    ScannerConfig config;
    WId parentWindow = 0;  // handed on as it is, never dereferenced
};

// How an acquisition ended. The controller emits, in order: oneBitScanDetected when 1-bit
// pages came, scanCompleted (with the pages delivered) or scanFailed(failure), then the
// status text when it is not empty and the controller still exists.
struct ScanOutcome {
    enum class End { completed, failed, abandoned };
    End end = End::abandoned;
    QString failure;
    QString status;

    static ScanOutcome completed(const QString& status) { return {End::completed, {}, status}; }
    static ScanOutcome failed(const QString& failure, const QString& status = {})
    {
        return {End::failed, failure, status};
    }
    // The controller was deleted during the scan: nothing more is emitted.
    static ScanOutcome abandoned() { return {}; }
};

class ScanSource {
public:
    virtual ~ScanSource() = default;

    // The status text emitted when a scan of `entry` is scheduled.
    virtual QString openingStatus(const QString& entry) const = 0;
    // How long the start waits after that text, so that it reaches the screen first.
    virtual int startDelayMs() const { return 50; }

    // Runs one acquisition on the GUI thread. It may process events, during which the
    // controller may be deleted: after every step that processed events or emitted, a
    // source whose report is no longer alive releases what it holds (scanner session,
    // child process) and returns abandoned. The controller keeps the source alive for the
    // duration of the call.
    virtual ScanOutcome acquire(const ScanJob& job, ScanReport& report) = 0;
};

}  // namespace Tessivo
