#include "app/intake/twain_controller.h"

// In-process TWAIN: the data source manager loaded into the desktop program, its sources
// listed and scanned by native transfer.
//
// Notes:
// (1) TWAINDSM.dll and twain_32.dll are the TWAIN 2.x and 1.x managers; here they are the
//     libraries TESSIVO_TWAIN2_DSM and TESSIVO_TWAIN1_DSM name (as for the bridge), tried
//     in that order. A library that loads without DSM_Entry ends the search.
// (2) Linux has no window messages: the wait hands the source one idle event per pass
//     (what a message pump would pass it), then turns the Qt event loop for up to 15 ms.
// (3) Every transfer handle is read within the size the global memory layer recorded for
//     it, whichever memory functions the manager gave: the DIB header's sizes are the
//     driver's claims. A handle whose size the layer cannot tell gives no page.
// (4) The wait's deadline runs on a monotonic clock. Tests may shorten it with
//     TESSIVO_TWAIN_TEST_DEADLINE_MS.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include "app/intake/dib_image.h"
#include "platform/twain/global_memory.h"
#include "platform/twain/twain_dsm_connection.h"
#include "platform/twain/twain_manager_names.h"
#include "platform/twain/twain_notices.h"
#include "platform/twain/twain_text.h"

namespace Tessivo {

using namespace TessivoCore::Twain;
using TessivoCore::TwainDsmConnection;

namespace {

TW_IDENTITY makeTwainAppIdentity()
{
    TW_IDENTITY identity{};
    identity.Version.MajorNum = 7;
    identity.Version.MinorNum = 0;
    identity.Version.Language = TWLG_ENGLISH_USA;
    identity.Version.Country = TWCY_USA;
    TessivoCore::set_str32_text(identity.Version.Info, "7.0.0");
    identity.ProtocolMajor = 2;
    identity.ProtocolMinor = 4;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE | DF_APP2;
    TessivoCore::set_str32_text(identity.Manufacturer, "Orvane Labs");
    TessivoCore::set_str32_text(identity.ProductFamily, "Tessivo");
    TessivoCore::set_str32_text(identity.ProductName, "Tessivo Razizizode");
    return identity;
}

// The TWAIN 2.x manager, else the TWAIN 1.x one when the first does not load at all.
bool loadManager(TwainDsmConnection& connection)
{
    const TwainDsmConnection::Load first = connection.load(TessivoCore::twain2_manager_library());
    if (first == TwainDsmConnection::Load::missing)
        return connection.load(TessivoCore::twain1_manager_library()) ==
               TwainDsmConnection::Load::loaded;
    return first == TwainDsmConnection::Load::loaded;
}

QString sourceName(const TW_IDENTITY& identity)
{
    return QString::fromLatin1(TessivoCore::str32_text(identity.ProductName)).trimmed();
}

int waitDeadlineMs()
{
    bool ok = false;
    const int shortened = qEnvironmentVariableIntValue("TESSIVO_TWAIN_TEST_DEADLINE_MS", &ok);
    return ok && shortened >= 0 ? shortened : 120000;
}

bool isCloseMessage(TW_UINT16 message)
{
    return message == MSG_CLOSEDSREQ || message == MSG_CLOSEDSOK;
}

// Turns the Qt event loop for up to `ms` milliseconds.
void processEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

struct TwainController::TwainSession {
    TwainDsmConnection connection;
    TW_IDENTITY source{};
    TW_USERINTERFACE userInterface{};
};

void TwainController::enumerateNativeTwainSources(ScannerSourceListing& listing, WId parentWindow)
{
    TwainDsmConnection connection;
    if (!loadManager(connection)) return;
    if (!connection.open(makeTwainAppIdentity(), reinterpret_cast<TW_HANDLE>(parentWindow))) return;
    connection.for_each_source([&listing](const TW_IDENTITY& identity) {
        const QString name = sourceName(identity);
        if (!name.isEmpty()) listing.addNativeTwain(name);
        return true;
    });
}

void TwainController::closeTwainSession(TwainSession& session)
{
    TwainDsmConnection& connection = session.connection;
    connection.call(&session.source, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS,
                    &session.userInterface);
    connection.call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &session.source);
    connection.unload();
}

bool TwainController::acquireFromHardwareTwain(const ScannerConfig& config)
{
    const QPointer<TwainController> self(this);
    const QString name = selectedSource_;

    TwainSession session;
    TwainDsmConnection& connection = session.connection;
    if (!loadManager(connection))
        return failScan(QStringLiteral(
            "TWAIN Data Source Manager (TWAINDSM.dll / twain_32.dll) not found on this system."));
    const auto parent = reinterpret_cast<TW_HANDLE>(parentWindow_);
    if (!connection.open(makeTwainAppIdentity(), parent))
        return failScan(QStringLiteral("Could not open TWAIN Data Source Manager."));

    bool found = false;
    connection.for_each_source([&](const TW_IDENTITY& identity) {
        if (sourceName(identity) != name) return true;
        session.source = identity;
        found = true;
        return false;
    });
    if (!found || connection.call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &session.source) !=
                      TWRC_SUCCESS) {
        connection.unload();
        return failScan(QStringLiteral("Could not open scanner driver: %1").arg(name));
    }

    // The request goes to the source as it is: no default for values below 1, no clamp.
    TW_IDENTITY& source = session.source;
    const TwainDsmConnection::ScanSettings settings{config.sourceMode != 0, config.sourceMode == 2,
                                                    config.color, config.dpi};
    if (connection.set_scan_capabilities(source, settings)) {
        emit scannerStatusChanged(QStringLiteral("Tessivo configured %1 to %2 (%3 DPI).")
                                      .arg(name,
                                           config.color ? QStringLiteral("24-bit Color")
                                                        : QStringLiteral("8-bit Grayscale"),
                                           QString::number(config.dpi)));
        if (!self) {
            connection.call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
            return false;
        }
    }

    TessivoCore::reset_twain_notices();
    if (connection.manager_is_twain2()) {
        TW_CALLBACK callback{reinterpret_cast<TW_MEMREF>(&TessivoCore::twain_notice_callback), 0,
                             0};
        connection.call(&source, DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &callback);
    }

    TW_USERINTERFACE& ui = session.userInterface;
    ui = {TW_BOOL(config.showNativeUi ? 1 : 0), TW_BOOL(config.showNativeUi ? 1 : 0), parent};
    if (connection.call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) !=
        TWRC_SUCCESS) {
        ui.ShowUI = 1;
        ui.ModalUI = 1;
        if (connection.call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) !=
            TWRC_SUCCESS) {
            connection.call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
            connection.unload();
            return failScan(
                QStringLiteral("Scanner '%1' rejected start request (check paper / connection).")
                    .arg(name));
        }
    }

    QElapsedTimer clock;
    clock.start();
    const int deadlineMs = waitDeadlineMs();
    bool started = false;
    bool closed = false;
    std::uint32_t idleEvent = 0;
    while (!closed && clock.elapsed() < deadlineMs) {
        if (TessivoCore::take_twain_transfer_ready()) {
            started = true;
            break;
        }
        if (TessivoCore::twain_close_requested()) {
            closed = true;
            break;
        }
        TW_EVENT event{&idleEvent, MSG_NULL};
        connection.call(&source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
        if (event.TWMessage == MSG_XFERREADY || TessivoCore::take_twain_transfer_ready()) {
            started = true;
        } else if (isCloseMessage(event.TWMessage) || TessivoCore::twain_close_requested()) {
            closed = true;
        }
        QCoreApplication::processEvents();
        if (!self) {
            closeTwainSession(session);
            return false;
        }
        if (started || closed) break;
        processEventsFor(15);
        if (!self) {
            closeTwainSession(session);
            return false;
        }
    }

    int pages = 0;
    int oneBitPages = 0;
    int detectedDpi = config.dpi;
    if (started) {
        const TessivoCore::TwainMemory& memory = connection.memory();
        TW_PENDINGXFERS pending{1, 0};
        const auto abandon = [&] {
            connection.call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
            closeTwainSession(session);
            return false;
        };
        for (;;) {
            TW_HANDLE handle = connection.take_native_transfer(source, pending);
            if (handle == nullptr) break;
            // 0 for a block of the manager's own memory: the DIB's header measures it.
            void* locked = memory.lock_block(handle);
            const std::size_t size = TessivoCore::global_size_at(handle, locked);
            const auto* dib = static_cast<const uchar*>(locked);
            int pageDpi = config.dpi;
            int bits = 0;
            const QImage image = dibToQImage(dib, size, config.dpi, &pageDpi, &bits);
            memory.unlock_block(handle);
            memory.free_block(handle);
            if (!self) return abandon();

            if (!image.isNull()) {
                if (bits == 1) {
                    if (oneBitPages == 0) detectedDpi = pageDpi;
                    ++oneBitPages;
                }
                emit pageScanned(image, pages++, pageDpi);
                if (!self) return abandon();
            }
            if (connection.call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) !=
                TWRC_SUCCESS)
                break;
            QCoreApplication::processEvents();
            if (!self) return abandon();
            if (pending.Count == 0) break;
        }
    }

    closeTwainSession(session);
    busy_ = false;
    if (oneBitPages > 0) {
        emit oneBitScanDetected(oneBitPages, detectedDpi);
        if (!self) return false;
    }
    if (started) {
        emit scanCompleted(pages);
        if (self)
            emit scannerStatusChanged(
                QStringLiteral("TWAIN scan complete. Ingested %1 page(s).").arg(pages));
        return true;
    }
    if (closed) {
        emit scanCompleted(0);
        if (self) emit scannerStatusChanged(QStringLiteral("TWAIN scan canceled (%1).").arg(name));
        return true;
    }
    emit scanFailed(QStringLiteral("Scanner '%1' timed out waiting for page transfer.").arg(name));
    if (self) emit scannerStatusChanged(QStringLiteral("TWAIN scan timed out (%1).").arg(name));
    return false;
}

}  // namespace Tessivo
