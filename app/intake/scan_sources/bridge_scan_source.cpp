/*
 * Runs the 32-bit bridge program as a child process, once to list its sources and once for each
 * scan, and turns the lines it prints into entries, status texts, pages and an outcome. During a
 * scan, output signals feed BridgeScan, which cuts the bytes into lines, while a nested event loop
 * waits for the child's end, an error, the watchdog or the loss of the controller. Then the
 * remaining output is read, and the outcome follows from the pages delivered and the flags the
 * handlers left behind.
 */
#include "app/intake/scan_sources/bridge_scan_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "app/intake/bridge_client_deadlines.h"
#include "app/intake/bridge_page_file.h"
#include "app/intake/scan_sources/scan_report.h"

namespace Tessivo {

namespace {

// The bridge's exit code for an unusable "--out" folder.
constexpr int kBridgeOutputUnusable = 5;

// Input and error output go to the null device, so a child that reads gets end of file at once and
// its error text can't fill a pipe that nobody empties.
void setUpBridgeProcess(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

// One scan through the bridge: the child, its output as it comes, and what it said.
class BridgeScan {
public:
    BridgeScan(const QString& folder, int scanDpi, ScanReport& report)
        : folder_(folder), scanDpi_(scanDpi), report_(report)
    {
    }

    // Declared before the loop and so destroyed after it: the loop is the context object of the
    // connected handlers, and its destruction disconnects them before the process object goes.
    QProcess process;
    QEventLoop loop;
    bool timedOut = false;
    bool cancelled = false;
    bool outputRefused = false;  // the child ended with kBridgeOutputUnusable
    QString errorText;

    // Moves the child's output into the line buffer and handles every complete line;
    // stops early when the controller is gone.
    void drainOutput()
    {
        // A read may end in the middle of a line or of a UTF-8 character, so bytes are decoded
        // only up to an LF. After "CANCELED\nSTA" the first line is handled and "STA" stays for
        // the next read.
        lineBuffer_.append(process.readAllStandardOutput());
        for (;;) {
            const qsizetype lf = lineBuffer_.indexOf('\n');
            if (lf < 0) return;
            const QString line = QString::fromUtf8(lineBuffer_.constData(), lf);
            // The line leaves the buffer before it is handled: if a slot processes events and this
            // code is entered again, the same line must not be found twice.
            lineBuffer_.remove(0, lf + 1);
            handleLine(line);
            if (!report_.alive()) return;
        }
    }

    // A last line without LF still counts.
    void finishOutput()
    {
        drainOutput();
        if (!report_.alive()) return;
        const QByteArray rest = std::exchange(lineBuffer_, {});
        if (!rest.trimmed().isEmpty()) handleLine(QString::fromUtf8(rest));
    }

private:
    // Trimming also removes the CR of a CRLF line end. A line with an unknown prefix is ignored,
    // and a later ERROR line replaces the text of an earlier one.
    void handleLine(const QString& rawLine)
    {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || !report_.alive()) return;

        if (line.startsWith(QStringLiteral("STATUS|"))) {
            report_.status(line.mid(7));
        } else if (line.startsWith(QStringLiteral("PAGE|"))) {
            handlePageLine(line);
        } else if (line == QStringLiteral("CANCELED")) {
            cancelled = true;
        } else if (line.startsWith(QStringLiteral("ERROR|"))) {
            errorText = line.mid(6).trimmed();
        }
    }

    // Reads "PAGE|dpi|bits|path". In "PAGE|300|1|p1.bmp" the bars after the dpi and the bits are
    // at 8 and 10, so the path starts at 11; it runs to the end of the line and may contain bars
    // itself. A line with fewer bars is dropped.
    void handlePageLine(const QString& line)
    {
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
        const BridgePageFile taken = takeBridgePageFile(path, folder_, image);
        if (taken == BridgePageFile::outsideFolder) {
            report_.status(
                QStringLiteral("Ignored a page file outside the scan folder: %1").arg(path));
            return;
        }
        // A file that gave no image is dropped without a message and doesn't count as a page.
        if (image.isNull() || !report_.alive()) return;

        // A resolution that isn't a number or lies outside 50..2400 gives way to the one requested
        // from the bridge: in a 300 dpi scan, 0 and 9600 both become 300.
        const int pageDpi = dpiRead && dpi >= 50 && dpi <= 2400 ? dpi : scanDpi_;
        const bool oneBitImage =
            image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
        // Either sign is enough, the bits field or the image's own format. It must be read before
        // the conversion to 8-bit grey, which erases the format.
        const bool oneBit = (bitsRead && bits == 1) || oneBitImage;
        if (oneBit) image = image.convertToFormat(QImage::Format_Grayscale8);
        report_.page(image, pageDpi, oneBit);
    }

    QString folder_;
    int scanDpi_;
    ScanReport& report_;
    QByteArray lineBuffer_;
};

}  // namespace

QString BridgeScanSource::program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/TessivoTwain32");
}

// Blocks in QProcess's own waits instead of an event loop. Output is read only from a child that
// has ended, so one killed at the deadline adds no partial listing.
void BridgeScanSource::list(ScannerSourceListing& listing, const QString& program)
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
        const QString part = raw.trimmed();
        if (!part.startsWith(QStringLiteral("SOURCE|"))) continue;
        // "SOURCE| Scan A " gives the label "Scan A [TWAIN 32-bit]" and, beside it, the bare name
        // "Scan A", the form that acquire hands back to the bridge as its target.
        const QString name = part.mid(7).trimmed();
        if (name.isEmpty()) continue;
        listing.add(listing.bridgeSources, QStringLiteral("%1 [TWAIN 32-bit]").arg(name), name);
    }
}

QString BridgeScanSource::openingStatus(const QString& entry) const
{
    return QStringLiteral("Opening 32-bit TWAIN scanner: %1...").arg(entry);
}

ScanOutcome BridgeScanSource::acquire(const ScanJob& job, ScanReport& report)
{
    const QString& entry = job.entry;
    const ScannerConfig& config = job.config;
    if (job.target.isEmpty() || !QFileInfo::exists(program()))
        return ScanOutcome::failed(
            QStringLiteral("32-bit TWAIN bridge (TessivoTwain32.exe) or scanner '%1' "
                           "is unavailable.")
                .arg(entry));

    // Declared before the scan object, so the folder and its files are removed only after the
    // child's process object is gone.
    QTemporaryDir folder;
    if (!folder.isValid())
        return ScanOutcome::failed(
            QStringLiteral("Could not create temporary directory for 32-bit TWAIN scan transfer."));

    // 0 gives 300, 75 gives 100 and 2400 gives 1200. The result goes to the bridge and also stands
    // in for an unusable page resolution.
    const int scanDpi = std::clamp(config.dpi >= 1 ? config.dpi : 300, 100, 1200);
    BridgeScan scan(folder.path(), scanDpi, report);
    // Any mode other than 0 and 2 scans from the feeder.
    const QString feed = config.sourceMode == 0   ? QStringLiteral("flatbed")
                         : config.sourceMode == 2 ? QStringLiteral("duplex")
                                                  : QStringLiteral("adf");
    setUpBridgeProcess(
        scan.process, program(),
        {QStringLiteral("--scan"), job.target, QStringLiteral("--out"),
         QDir::toNativeSeparators(folder.path()), QStringLiteral("--dpi"), QString::number(scanDpi),
         QStringLiteral("--source"), feed, QStringLiteral("--color"),
         config.color ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("--show-ui"),
         config.showNativeUi ? QStringLiteral("1") : QStringLiteral("0")});

    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Handling a line may delete the controller, so alive() is asked again after the drain;
    // leaving the loop then lets the code below it kill the child.
    QObject::connect(&scan.process, &QProcess::readyReadStandardOutput, &scan.loop,
                     [&scan, &report] {
                         if (report.alive()) scan.drainOutput();
                         if (!report.alive()) scan.loop.quit();
                     });
    QObject::connect(&scan.process, &QProcess::finished, &scan.loop,
                     [&scan](int exitCode, QProcess::ExitStatus status) {
                         // The exit code means something only after a normal exit, not after a
                         // crash or a kill.
                         scan.outputRefused =
                             status == QProcess::NormalExit && exitCode == kBridgeOutputUnusable;
                         scan.loop.quit();
                     });
    // Also called for a crash after the start. An ERROR line that was already read keeps its text,
    // and one read later by finishOutput replaces the text set here.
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
    QObject::connect(report.owner(), &QObject::destroyed, &scan.loop, &QEventLoop::quit);

    scan.process.start(QIODevice::ReadOnly);
    // The loop isn't running yet, so a quit() from the error handler has no effect here; the
    // return value has to end the scan.
    if (!scan.process.waitForStarted(3000))
        return ScanOutcome::failed(
            QStringLiteral("Could not start 32-bit TWAIN bridge process (TessivoTwain32.exe)."));

    const BridgeClientDeadlines deadlines = bridgeClientDeadlines();
    // The time counts from the successful start and covers the whole scan; arriving pages don't
    // restart it.
    watchdog.start(config.showNativeUi ? deadlines.watchdogWithDialogMs
                                       : deadlines.watchdogWithoutDialogMs);
    scan.loop.exec();
    watchdog.stop();

    if (scan.process.state() != QProcess::NotRunning) {
        scan.process.kill();
        scan.process.waitForFinished(2000);
    }
    if (!report.alive()) return ScanOutcome::abandoned();
    // Lines that came with the child's end may still be unread, and a page or an ERROR among them
    // has to count before the outcome is chosen.
    scan.finishOutput();
    if (!report.alive()) return ScanOutcome::abandoned();

    // Delivered pages outrank every sign of trouble: three pages followed by a timeout still
    // complete with 3. Without pages the timeout is tested first, because the watchdog's kill can
    // itself set errorText through the error handler.
    const int pages = report.pages();
    if (pages == 0 && scan.timedOut)
        return ScanOutcome::failed(
            QStringLiteral("32-bit TWAIN scanner '%1' timed out waiting for page transfer.")
                .arg(entry),
            QStringLiteral("32-bit TWAIN scan timed out (%1).").arg(entry));
    const QString failedStatus = QStringLiteral("32-bit TWAIN scan failed (%1).").arg(entry);
    if (pages == 0 && scan.outputRefused)
        return ScanOutcome::failed(QStringLiteral("32-bit TWAIN bridge could not write pages to "
                                                  "its transfer folder; scanner '%1' was not "
                                                  "started.")
                                       .arg(entry),
                                   failedStatus);
    if (pages == 0 && !scan.errorText.isEmpty())
        return ScanOutcome::failed(scan.errorText, failedStatus);
    // A cancelled scan ends as completed, so the user's own choice isn't reported as a failure.
    if (pages == 0 && scan.cancelled)
        return ScanOutcome::completed(
            QStringLiteral("32-bit TWAIN scan canceled (%1).").arg(entry));
    return ScanOutcome::completed(
        QStringLiteral("32-bit TWAIN scan complete. Ingested %1 page(s).").arg(pages));
}

}  // namespace Tessivo
