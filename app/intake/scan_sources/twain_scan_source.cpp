/*
 * Lists and scans TWAIN sources inside the calling process. Both paths begin with openManager;
 * list then walks the manager's sources, while acquire opens the one whose name equals the entry
 * and gives it to the shared scan session. The session works through DesktopScanClient, which
 * turns the Qt event loop, decodes pages for the report and answers false once the controller is
 * gone. The way the session ended then becomes the outcome.
 */
#include "app/intake/scan_sources/twain_scan_source.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "app/intake/dib_image.h"
#include "app/intake/scan_sources/scan_report.h"
#include "platform/twain/twain_application_identity.h"
#include "platform/twain/twain_dsm_connection.h"
#include "platform/twain/twain_manager_names.h"
#include "platform/twain/twain_scan_session.h"
#include "platform/twain/twain_text.h"

namespace Tessivo {

using namespace TessivoCore::Twain;
using TessivoCore::TwainDsmConnection;

namespace {

// The TWAIN 2.x manager, else the TWAIN 1.x one when the first does not load at all (a
// library without DSM_Entry ends the search), opened as the desktop program.
bool openManager(TwainDsmConnection& connection, WId parentWindow, bool& loaded)
{
    TwainDsmConnection::Load load = connection.load(TessivoCore::twain2_manager_library());
    if (load == TwainDsmConnection::Load::missing)
        load = connection.load(TessivoCore::twain1_manager_library());
    // Kept apart from the return value so that acquire can tell a manager that didn't load from
    // one that loaded but didn't open.
    loaded = load == TwainDsmConnection::Load::loaded;
    return loaded && connection.open(TessivoCore::twain_application_identity(
                                         TessivoCore::kDesktopTwainVersion, true),
                                     reinterpret_cast<TW_HANDLE>(parentWindow));
}

// Used for listing and for matching, so both sides are decoded and trimmed alike; with only one
// side trimmed, a name padded with blanks would never match its entry.
QString sourceName(const TW_IDENTITY& identity)
{
    return QString::fromLatin1(TessivoCore::str32_text(identity.ProductName)).trimmed();
}

// An unset, non-numeric or negative value gives 120000 ms; 0 is accepted as it is.
std::chrono::milliseconds waitDeadline()
{
    bool ok = false;
    const int shortened = qEnvironmentVariableIntValue("TESSIVO_TWAIN_TEST_DEADLINE_MS", &ok);
    return std::chrono::milliseconds(ok && shortened >= 0 ? shortened : 120000);
}

// The desktop program's side of the shared session: the Qt event loop turns while the
// source works, and each page goes to the controller as it arrives.
class DesktopScanClient : public TessivoCore::TwainScanClient {
public:
    DesktopScanClient(const ScanJob& job, ScanReport& report) : job_(job), report_(report) {}

    bool configured() override
    {
        const ScannerConfig& config = job_.config;
        // The three texts go into one arg() call, which replaces them in a single pass, so a "%2"
        // inside the entry's name stays as it is.
        return report_.status(QStringLiteral("Tessivo configured %1 to %2 (%3 DPI).")
                                  .arg(job_.entry,
                                       config.color ? QStringLiteral("24-bit Color")
                                                    : QStringLiteral("8-bit Grayscale"),
                                       QString::number(config.dpi)));
    }
    bool keep_waiting() override { return report_.alive(); }
    // A loop that runs for the length of the pass, where a sleep would freeze the window. Its
    // events may delete the controller, which keep_waiting then reports.
    void idle(std::chrono::milliseconds pass) override
    {
        QEventLoop loop;
        QTimer::singleShot(pass, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A DIB that dibToQImage refuses is dropped and the scan goes on.
    bool take_page(const std::uint8_t* dib, std::size_t length) override
    {
        int pageDpi = job_.config.dpi;
        int bits = 0;
        const QImage image = dibToQImage(dib, length, job_.config.dpi, &pageDpi, &bits);
        // False only when the controller didn't outlive the emission; a dropped page gives true.
        return image.isNull() || report_.page(image, pageDpi, bits == 1);
    }
    bool keep_transferring() override
    {
        // Events come first, because they are what may delete the controller; asking alive()
        // before them would miss that.
        QCoreApplication::processEvents();
        return report_.alive();
    }

private:
    // Both are borrowed from the caller of acquire and must outlive the client, which is a local
    // there.
    const ScanJob& job_;
    ScanReport& report_;
};

}  // namespace

void TwainScanSource::list(ScannerSourceListing& listing, WId parentWindow)
{
    TwainDsmConnection connection;
    bool loaded = false;
    if (!openManager(connection, parentWindow, loaded)) return;
    connection.for_each_source([&listing](const TW_IDENTITY& identity) {
        const QString name = sourceName(identity);
        if (!name.isEmpty()) listing.addNativeTwain(name);
        return true;
    });
}

QString TwainScanSource::openingStatus(const QString& entry) const
{
    return QStringLiteral("Opening TWAIN hardware source: %1...").arg(entry);
}

ScanOutcome TwainScanSource::acquire(const ScanJob& job, ScanReport& report)
{
    const QString& name = job.entry;
    TwainDsmConnection connection;
    bool loaded = false;
    if (!openManager(connection, job.parentWindow, loaded))
        return ScanOutcome::failed(
            loaded ? QStringLiteral("Could not open TWAIN Data Source Manager.")
                   : QStringLiteral("TWAIN Data Source Manager (TWAINDSM.dll / twain_32.dll) not "
                                    "found on this system."));

    TW_IDENTITY source{};
    const auto named = [&name](const TW_IDENTITY& identity) {
        return sourceName(identity) == name;
    };
    if (!TessivoCore::open_matching_source(connection, named, source)) {
        connection.unload();
        return ScanOutcome::failed(QStringLiteral("Could not open scanner driver: %1").arg(name));
    }

    const ScannerConfig& config = job.config;
    // The first two flags come from sourceMode: 0 gives false and false (flatbed), 1 true and
    // false (feeder), 2 true and true (duplex).
    const TessivoCore::TwainScanRequest request{
        {config.sourceMode != 0, config.sourceMode == 2, config.color, config.dpi},
        config.showNativeUi,
        waitDeadline(),
        waitDeadline()};
    DesktopScanClient client(job, report);
    const TessivoCore::TwainScanEnd end =
        TessivoCore::run_twain_scan(connection, source, request, client);
    // Asked before the end value is looked at: once the controller is gone, nothing may be
    // reported, however the session ended.
    if (!report.alive()) return ScanOutcome::abandoned();
    switch (end) {
        case TessivoCore::TwainScanEnd::transferred:
            return ScanOutcome::completed(
                QStringLiteral("TWAIN scan complete. Ingested %1 page(s).").arg(report.pages()));
        // Returned as completed, so a cancelled scan isn't announced as a failure.
        case TessivoCore::TwainScanEnd::cancelled:
            return ScanOutcome::completed(QStringLiteral("TWAIN scan canceled (%1).").arg(name));
        case TessivoCore::TwainScanEnd::start_rejected:
            return ScanOutcome::failed(
                QStringLiteral("Scanner '%1' rejected start request (check paper / connection).")
                    .arg(name));
        // Goes on to the return after the switch, which also gives every path of the function a
        // result.
        case TessivoCore::TwainScanEnd::timed_out:
            break;
    }
    return ScanOutcome::failed(
        QStringLiteral("Scanner '%1' timed out waiting for page transfer.").arg(name),
        QStringLiteral("TWAIN scan timed out (%1).").arg(name));
}

}  // namespace Tessivo
