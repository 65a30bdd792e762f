#include "bridge/scan_session.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "bridge/dib_bmp_writer.h"
#include "bridge/dsm_connection.h"
#include "bridge/page_files.h"
#include "bridge/quit_signal.h"
#include "bridge/source_listing.h"
#include "platform/twain/global_memory.h"
#include "platform/twain/twain_notices.h"

namespace TessivoBridge {

using namespace TessivoCore::Twain;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::chrono::milliseconds kIdlePass{15};

struct Deadlines {
    std::chrono::milliseconds with_dialog{600000};
    std::chrono::milliseconds without_dialog{180000};
};

Deadlines readDeadlines()
{
    Deadlines deadlines;
    const char* text = std::getenv("TESSIVO_TWAIN32_TEST_DEADLINES_MS");
    if (text == nullptr) return deadlines;
    char* end = nullptr;
    const long with_dialog = std::strtol(text, &end, 10);
    if (end == text || *end != ',') return deadlines;
    const char* second = end + 1;
    const long without_dialog = std::strtol(second, &end, 10);
    if (end == second || *end != '\0' || with_dialog < 0 || without_dialog < 0) return deadlines;
    return {std::chrono::milliseconds(with_dialog), std::chrono::milliseconds(without_dialog)};
}

// Finds the source by its cleaned name on the first manager that has it and opens it there.
bool openSource(DsmConnection& connection, TW_HANDLE parent, const std::string& name,
                TW_IDENTITY& source)
{
    for (const DsmManager& manager : bridgeManagers()) {
        if (!connection.open(manager, parent)) continue;
        bool found = false;
        forEachSource(connection, [&](const std::string& candidate, const TW_IDENTITY& identity) {
            if (candidate != name) return true;
            source = identity;
            found = true;
            return false;
        });
        if (found &&
            connection.call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source) == TWRC_SUCCESS)
            return true;
        connection.unload();
    }
    return false;
}

int effectiveDpi(int requested)
{
    const int dpi = requested > 0 ? requested : 300;
    return dpi < 100 ? 100 : dpi > 1200 ? 1200 : dpi;
}

enum class WaitEnd { transfer, cancelled, timed_out };

bool isCloseMessage(TW_UINT16 message)
{
    return message == MSG_CLOSEDSREQ || message == MSG_CLOSEDSOK;
}

// Waits for the source's first transfer announcement. Each pass stands in for one turn of
// a Windows message pump: the flags first, then the quit request (the quit message), then
// one idle event handed to the source, which may answer with its notice, then a short sleep.
WaitEnd waitForTransfer(DsmConnection& connection, TW_IDENTITY& source, Clock::time_point deadline)
{
    std::uint32_t idle_event = 0;
    for (;;) {
        if (Clock::now() >= deadline) return WaitEnd::timed_out;
        if (TessivoCore::take_twain_transfer_ready()) return WaitEnd::transfer;
        if (TessivoCore::twain_close_requested()) return WaitEnd::cancelled;
        if (quitRequested()) return WaitEnd::cancelled;

        TW_EVENT event{&idle_event, MSG_NULL};
        connection.call(&source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
        if (event.TWMessage == MSG_XFERREADY || TessivoCore::take_twain_transfer_ready())
            return WaitEnd::transfer;
        if (isCloseMessage(event.TWMessage) || TessivoCore::twain_close_requested())
            return WaitEnd::cancelled;

        idleWait(kIdlePass);
    }
}

// Takes every pending page; returns the number of page files written. A quit request
// ends the transfers after the page in hand, discarding the rest as a failed transfer does.
int transferPages(DsmConnection& connection, TW_IDENTITY& source, const ScanRequest& request,
                  int dpi)
{
    const TessivoCore::TwainMemory& memory = connection.memory();
    TW_PENDINGXFERS pending{1, 0};
    int pages_written = 0;
    for (;;) {
        TW_HANDLE handle = connection.take_native_transfer(source, pending);
        if (handle == nullptr) break;

        // A block of the global memory layer bounds every read by its own size; the
        // manager's own memory functions give none, and the header must measure the DIB.
        void* locked = memory.lock_block(handle);
        const std::size_t length = TessivoCore::global_size_at(handle, locked);
        const auto* dib = static_cast<const std::uint8_t*>(locked);
        const std::string path = pageFilePath(request.output_folder, pages_written + 1);
        DibPage page;
        const bool written = writeDibAsBmp(dib, length, path, dpi, page);
        memory.unlock_block(handle);
        memory.free_block(handle);
        if (written) {
            ++pages_written;
            writeLine(BridgeLineProtocol::page(page.dpi, page.bits, path));
        }

        if (connection.call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) !=
                TWRC_SUCCESS ||
            pending.Count == 0)
            break;
        if (quitRequested()) {
            connection.call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
            break;
        }
    }
    return pages_written;
}

}  // namespace

BridgeExitCode scanToFolder(TW_HANDLE parent, const ScanRequest& request)
{
    const std::string& name = request.source_name;
    if (!isUsableOutputFolder(request.output_folder)) {
        writeLine(BridgeLineProtocol::outputFolderError(request.output_folder));
        return BridgeExitCode::output_unusable;
    }

    DsmConnection connection;
    TW_IDENTITY source{};
    if (!openSource(connection, parent, name, source)) {
        writeLine(BridgeLineProtocol::couldNotOpenError(name));
        return BridgeExitCode::source_not_opened;
    }

    const int dpi = effectiveDpi(request.dpi);
    const DsmConnection::ScanSettings settings{request.feed != "flatbed", request.feed == "duplex",
                                               request.colour, dpi};
    if (connection.set_scan_capabilities(source, settings))
        writeLine(BridgeLineProtocol::status(name, request.colour, dpi));

    TessivoCore::reset_twain_notices();
    if (connection.isTwain2Session()) {
        TW_CALLBACK callback{reinterpret_cast<TW_MEMREF>(&TessivoCore::twain_notice_callback), 0,
                             0};
        connection.call(&source, DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &callback);
    }

    const TW_BOOL show_ui = request.show_ui ? 1 : 0;
    TW_USERINTERFACE user_interface{show_ui, show_ui, parent};
    if (connection.call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &user_interface) !=
        TWRC_SUCCESS) {
        user_interface.ShowUI = 1;
        user_interface.ModalUI = 1;
        if (connection.call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS,
                            &user_interface) != TWRC_SUCCESS) {
            connection.call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
            connection.unload();
            writeLine(BridgeLineProtocol::rejectedStartError(name));
            return BridgeExitCode::start_rejected;
        }
    }

    const Deadlines deadlines = readDeadlines();
    const Clock::time_point deadline =
        Clock::now() + (user_interface.ShowUI ? deadlines.with_dialog : deadlines.without_dialog);
    const WaitEnd end = waitForTransfer(connection, source, deadline);
    const int pages =
        end == WaitEnd::transfer ? transferPages(connection, source, request, dpi) : 0;

    connection.call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &user_interface);
    connection.call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
    connection.unload();

    switch (end) {
        case WaitEnd::transfer:
            writeLine(BridgeLineProtocol::done(pages));
            return BridgeExitCode::finished;
        case WaitEnd::cancelled:
            writeLine(BridgeLineProtocol::canceled());
            return BridgeExitCode::finished;
        case WaitEnd::timed_out:
            break;
    }
    writeLine(BridgeLineProtocol::timedOutError(name));
    return BridgeExitCode::timed_out;
}

}  // namespace TessivoBridge
