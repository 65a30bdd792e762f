/*
 * Runs the helper program beside the application as a child process, briefly with "--list" to fill
 * a listing and once per scan with "--scan". A scan waits in a nested event loop while the child's
 * output is cut into lines, and each line becomes a signal or a field of the BridgeScan shared by
 * the handlers. The outcome is chosen only after the loop has ended, the child has been stopped
 * and the remaining output has been drained. Slots may delete the controller, so after an emission
 * a QPointer is tested before a member is touched again.
 */
#include "app/intake/twain_controller.h"

// The bridge client of TwainController: lists and scans 32-bit TWAIN sources by running
// TessivoTwain32 as a child process and reading its protocol lines as they come.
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

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include "app/intake/bridge_client_deadlines.h"
#include "app/intake/bridge_page_file.h"

namespace Tessivo {

namespace {

// The bridge's exit code for an unusable "--out" folder.
constexpr int kBridgeOutputUnusable = 5;

// Must run before start(), because QProcess applies these settings at launch. With the null device
// as standard input, a child that reads it gets end of file at once instead of waiting.
void setUpBridgeProcess(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

}  // namespace

// State of one scan, living on the stack of acquireFrom32BitBridge. The loop is declared after the
// process and so is destroyed first; that cuts the connections made with it as context before the
// process's destructor can signal.
struct TwainController::BridgeScan {
    QPointer<TwainController> self;
    QString entry;
    QString folder;
    QProcess process;
    QEventLoop loop;
    // Doubles as the index of the next page, so the first page is 0.
    int pages = 0;
    int oneBitPages = 0;
    // Resolution of the first one-bit page; later one-bit pages leave it alone.
    int detectedDpi = 0;
    // The requested resolution after clamping, also used for a page whose own value is unreadable
    // or out of range.
    int scanDpi = 0;
    bool timedOut = false;
    bool cancelled = false;
    bool outputRefused = false;  // the child ended with kBridgeOutputUnusable
    QString errorText;
    // Bytes after the last newline. They stay undecoded so that a UTF-8 character split between
    // two reads is converted whole.
    QByteArray lineBuffer;
};

QString TwainController::bridgeProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/TessivoTwain32");
}

// Blocks the caller without an event loop. A missing program, a failed start or a timeout leaves
// the listing as it was; after a timeout even lines already printed are dropped.
void TwainController::enumerateBridgeSources(ScannerSourceListing& listing, const QString& program)
{
    if (!QFileInfo::exists(program)) return;
    QProcess process;
    setUpBridgeProcess(process, program, {QStringLiteral("--list")});
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(2000)) return;
    if (!process.waitForFinished(bridgeClientDeadlines().listingMs)) {
        process.kill();
        process.waitForFinished(1000);
        return;
    }

    const QStringList parts = QString::fromUtf8(process.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& raw : parts) {
        // Trimming also removes the carriage return of a CRLF ending: "SOURCE|Scan 100\r" gives
        // the name "Scan 100" and the entry "Scan 100 [TWAIN 32-bit]".
        const QString part = raw.trimmed();
        if (!part.startsWith(QStringLiteral("SOURCE|"))) continue;
        const QString name = part.mid(7).trimmed();
        if (name.isEmpty()) continue;
        listing.add(listing.bridgeSources, QStringLiteral("%1 [TWAIN 32-bit]").arg(name), name);
    }
}

// Returns true when the scan counts as completed, which includes a cancelled one without pages,
// and false after a failure or when the controller was deleted meanwhile.
bool TwainController::acquireFrom32BitBridge(const ScannerConfig& config)
{
    const QPointer<TwainController> self(this);
    const QString entry = selectedSource_;
    const QString sourceName = bridgeSources_.value(entry);
    if (sourceName.isEmpty() || !QFileInfo::exists(bridgeProgram()))
        return failScan(QStringLiteral("32-bit TWAIN bridge (TessivoTwain32.exe) or scanner '%1' "
                                       "is unavailable.")
                            .arg(entry));

    // The folder is deleted on return, so page files must be read before then. It is declared
    // before the scan and therefore outlives the child process.
    QTemporaryDir folder;
    if (!folder.isValid())
        return failScan(
            QStringLiteral("Could not create temporary directory for 32-bit TWAIN scan transfer."));

    BridgeScan scan;
    scan.self = self;
    scan.entry = entry;
    scan.folder = folder.path();
    // Values below 1 become 300 before clamping: 0 gives 300, 50 gives 100 and 2400 gives 1200.
    scan.scanDpi = std::clamp(config.dpi >= 1 ? config.dpi : 300, 100, 1200);
    scan.detectedDpi = scan.scanDpi;
    // Any mode other than 0 and 2 selects the document feeder.
    const QString feed = config.sourceMode == 0   ? QStringLiteral("flatbed")
                         : config.sourceMode == 2 ? QStringLiteral("duplex")
                                                  : QStringLiteral("adf");
    setUpBridgeProcess(
        scan.process, bridgeProgram(),
        {QStringLiteral("--scan"), sourceName, QStringLiteral("--out"),
         QDir::toNativeSeparators(folder.path()), QStringLiteral("--dpi"),
         QString::number(scan.scanDpi), QStringLiteral("--source"), feed, QStringLiteral("--color"),
         config.color ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("--show-ui"),
         config.showNativeUi ? QStringLiteral("1") : QStringLiteral("0")});

    QTimer watchdog;
    watchdog.setSingleShot(true);
    // The guard is tested before the captured controller is used, and again afterwards because a
    // slot run by the drain may have deleted it.
    QObject::connect(&scan.process, &QProcess::readyReadStandardOutput, &scan.loop, [this, &scan] {
        if (scan.self) drainBridgeOutput(scan);
        if (!scan.self) scan.loop.quit();
    });
    QObject::connect(&scan.process, &QProcess::finished, &scan.loop,
                     [&scan](int exitCode, QProcess::ExitStatus status) {
                         scan.outputRefused =
                             status == QProcess::NormalExit && exitCode == kBridgeOutputUnusable;
                         scan.loop.quit();
                     });
    // Also raised when a running child crashes or is killed. An ERROR text read earlier is kept.
    QObject::connect(&scan.process, &QProcess::errorOccurred, &scan.loop, [&scan] {
        if (scan.errorText.isEmpty())
            scan.errorText =
                QStringLiteral("Could not launch 32-bit TWAIN helper (TessivoTwain32.exe).");
        scan.loop.quit();
    });
    QObject::connect(&watchdog, &QTimer::timeout, &scan.loop, [&scan] {
        scan.timedOut = true;
        if (scan.process.state() != QProcess::NotRunning) scan.process.kill();
        scan.loop.quit();
    });
    // The owner may delete the controller from a slot while the child runs silently.
    QObject::connect(this, &QObject::destroyed, &scan.loop, &QEventLoop::quit);

    scan.process.start(QIODevice::ReadOnly);
    if (!scan.process.waitForStarted(3000))
        return failScan(
            QStringLiteral("Could not start 32-bit TWAIN bridge process (TessivoTwain32.exe)."));

    const BridgeClientDeadlines deadlines = bridgeClientDeadlines();
    // Started once and not restarted by arriving pages, so the limit covers the whole scan.
    watchdog.start(config.showNativeUi ? deadlines.watchdogWithDialogMs
                                       : deadlines.watchdogWithoutDialogMs);
    scan.loop.exec();
    watchdog.stop();

    if (scan.process.state() != QProcess::NotRunning) {
        scan.process.kill();
        scan.process.waitForFinished(2000);
    }
    if (!self) return false;

    // Picks up output that no read signal delivered before the loop ended.
    drainBridgeOutput(scan);
    if (!self) return false;
    // A last line without a newline still counts, for example a closing "CANCELED".
    if (!scan.lineBuffer.trimmed().isEmpty()) {
        const QString last = QString::fromUtf8(scan.lineBuffer);
        scan.lineBuffer.clear();
        handleBridgeLine(scan, last);
    }
    scan.lineBuffer.clear();
    if (!self) return false;

    // Cleared before the closing signals, so slots reacting to them already find it false.
    busy_ = false;
    if (scan.oneBitPages > 0) {
        emit oneBitScanDetected(scan.oneBitPages, scan.detectedDpi);
        if (!self) return false;
    }

    // The failure branches need zero pages: three pages followed by a timeout end as
    // scanCompleted(3). The timeout is tested before the error text because killing the child also
    // raises a process error, which fills that text.
    if (scan.pages == 0 && scan.timedOut) {
        emit scanFailed(
            QStringLiteral("32-bit TWAIN scanner '%1' timed out waiting for page transfer.")
                .arg(entry));
        if (self)
            emit scannerStatusChanged(
                QStringLiteral("32-bit TWAIN scan timed out (%1).").arg(entry));
        return false;
    }
    if (scan.pages == 0 && scan.outputRefused) {
        emit scanFailed(QStringLiteral("32-bit TWAIN bridge could not write pages to its transfer "
                                       "folder; scanner '%1' was not started.")
                            .arg(entry));
        if (self)
            emit scannerStatusChanged(QStringLiteral("32-bit TWAIN scan failed (%1).").arg(entry));
        return false;
    }
    if (scan.pages == 0 && !scan.errorText.isEmpty()) {
        emit scanFailed(scan.errorText);
        if (self)
            emit scannerStatusChanged(QStringLiteral("32-bit TWAIN scan failed (%1).").arg(entry));
        return false;
    }
    // Tested after the errors, so an ERROR line outweighs CANCELED when both came.
    if (scan.pages == 0 && scan.cancelled) {
        emit scanCompleted(0);
        if (self)
            emit scannerStatusChanged(
                QStringLiteral("32-bit TWAIN scan canceled (%1).").arg(entry));
        return true;
    }
    emit scanCompleted(scan.pages);
    if (self)
        emit scannerStatusChanged(
            QStringLiteral("32-bit TWAIN scan complete. Ingested %1 page(s).").arg(scan.pages));
    return true;
}

// Can be re-entered from a slot that processes events. Each line is therefore removed from the
// buffer before it is handled, and the search starts afresh on every pass. From "STATUS|A\nPAG" it
// handles "STATUS|A" and keeps "PAG" for the next read.
void TwainController::drainBridgeOutput(BridgeScan& scan)
{
    scan.lineBuffer.append(scan.process.readAllStandardOutput());
    for (;;) {
        const qsizetype lf = scan.lineBuffer.indexOf('\n');
        if (lf < 0) return;
        const QString line = QString::fromUtf8(scan.lineBuffer.constData(), lf);
        scan.lineBuffer.remove(0, lf + 1);
        handleBridgeLine(scan, line);
        if (!scan.self) return;
    }
}

// Turns one protocol line into a signal or a flag; lines of an unknown kind are ignored. The
// controller may be gone on return, so callers test scan.self.
void TwainController::handleBridgeLine(BridgeScan& scan, const QString& rawLine)
{
    const QString line = rawLine.trimmed();
    if (line.isEmpty() || !scan.self) return;

    if (line.startsWith(QStringLiteral("STATUS|"))) {
        emit scannerStatusChanged(line.mid(7));
        return;
    }
    if (line.startsWith(QStringLiteral("PAGE|"))) {
        // The path is the rest of the line and may itself contain bars. In "PAGE|300|1|/t/a|b.bmp"
        // the bars found are at 8 and 10, and the path is "/t/a|b.bmp".
        const qsizetype dpiEnd = line.indexOf(QLatin1Char('|'), 5);
        if (dpiEnd < 0) return;
        const qsizetype bitsEnd = line.indexOf(QLatin1Char('|'), dpiEnd + 1);
        if (bitsEnd < 0) return;
        bool dpiRead = false;
        bool bitsRead = false;
        const int dpi = line.mid(5, dpiEnd - 5).toInt(&dpiRead);
        const int bits = line.mid(dpiEnd + 1, bitsEnd - dpiEnd - 1).toInt(&bitsRead);
        const QString path = line.mid(bitsEnd + 1);

        QImage image;
        const BridgePageFile taken = takeBridgePageFile(path, scan.folder, image);
        if (taken == BridgePageFile::outsideFolder) {
            emit scannerStatusChanged(
                QStringLiteral("Ignored a page file outside the scan folder: %1").arg(path));
            return;
        }
        // An unreadable page is skipped without using up an index, so the emitted indexes have no
        // gaps.
        if (image.isNull() || !scan.self) return;

        // A page with an unusable resolution is kept: 0 or 5000 is replaced by the scan's own
        // value.
        const int pageDpi = dpiRead && dpi >= 50 && dpi <= 2400 ? dpi : scan.scanDpi;
        const bool oneBitImage =
            image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
        // Either the announced depth or the decoded format is enough. The page is counted, then
        // widened to 8-bit gray, so a one-bit image is not passed on.
        if ((bitsRead && bits == 1) || oneBitImage) {
            if (scan.oneBitPages == 0) scan.detectedDpi = pageDpi;
            ++scan.oneBitPages;
            image = image.convertToFormat(QImage::Format_Grayscale8);
        }
        emit pageScanned(image, scan.pages++, pageDpi);
        return;
    }
    if (line == QStringLiteral("CANCELED")) {
        scan.cancelled = true;
        return;
    }
    // A later ERROR line replaces an earlier text; one with an empty text leaves no error to
    // report.
    if (line.startsWith(QStringLiteral("ERROR|"))) scan.errorText = line.mid(6).trimmed();
}

}  // namespace Tessivo
