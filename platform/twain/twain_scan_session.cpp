#include "platform/twain/twain_scan_session.h"

#include "platform/twain/global_memory.h"
#include "platform/twain/twain_notices.h"

namespace TessivoCore {

using namespace Twain;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::chrono::milliseconds kIdlePass{15};

bool isCloseMessage(TW_UINT16 message)
{
    return message == MSG_CLOSEDSREQ || message == MSG_CLOSEDSOK;
}

// Enabled as asked, else once more with the dialog; false when both are refused.
bool enable(TwainDsmConnection& connection, TW_IDENTITY& source, TW_USERINTERFACE& ui)
{
    if (connection.call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) == TWRC_SUCCESS)
        return true;
    ui.ShowUI = 1;
    ui.ModalUI = 1;
    return connection.call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) ==
           TWRC_SUCCESS;
}

// True when a transfer was announced; false at a close request, a client that stops
// waiting, or the deadline (`timed_out` set).
bool waitForTransfer(TwainDsmConnection& connection, TW_IDENTITY& source,
                     Clock::time_point deadline, TwainScanClient& client, bool& timed_out)
{
    std::uint32_t idle_event = 0;
    for (;;) {
        if (!client.keep_waiting()) return false;
        if (Clock::now() >= deadline) {
            timed_out = true;
            return false;
        }
        if (take_twain_transfer_ready()) return true;
        if (twain_close_requested()) return false;

        TW_EVENT event{&idle_event, MSG_NULL};
        connection.call(&source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
        if (event.TWMessage == MSG_XFERREADY || take_twain_transfer_ready()) return true;
        if (isCloseMessage(event.TWMessage) || twain_close_requested()) return false;

        client.idle(kIdlePass);
    }
}

void transferPages(TwainDsmConnection& connection, TW_IDENTITY& source, TwainScanClient& client)
{
    const TwainMemory& memory = connection.memory();
    TW_PENDINGXFERS pending{1, 0};
    for (;;) {
        TW_HANDLE handle = connection.take_native_transfer(source, pending);
        if (handle == nullptr) return;
        void* locked = memory.lock_block(handle);
        const std::size_t length = global_size_at(handle, locked);
        const bool go_on = client.take_page(static_cast<const std::uint8_t*>(locked), length);
        memory.unlock_block(handle);
        memory.free_block(handle);
        if (go_on && connection.call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER,
                                     &pending) != TWRC_SUCCESS)
            return;
        if (go_on && pending.Count == 0) return;
        if (!go_on || !client.keep_transferring()) {
            connection.call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
            return;
        }
    }
}

}  // namespace

TwainScanEnd run_twain_scan(TwainDsmConnection& connection, TW_IDENTITY& source,
                            const TwainScanRequest& request, TwainScanClient& client)
{
    const auto closeSource = [&] {
        connection.call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
        connection.unload();
    };
    if (connection.set_scan_capabilities(source, request.settings) && !client.configured()) {
        closeSource();
        return TwainScanEnd::cancelled;
    }

    reset_twain_notices();
    if (connection.manager_is_twain2()) {
        TW_CALLBACK callback{reinterpret_cast<TW_MEMREF>(&twain_notice_callback), 0, 0};
        connection.call(&source, DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &callback);
    }

    const TW_BOOL show_ui = request.show_ui ? 1 : 0;
    TW_USERINTERFACE ui{show_ui, show_ui, connection.parent_window()};
    if (!enable(connection, source, ui)) {
        closeSource();
        return TwainScanEnd::start_rejected;
    }

    const Clock::time_point deadline =
        Clock::now() + (ui.ShowUI ? request.wait_with_dialog : request.wait_without_dialog);
    bool timed_out = false;
    const bool started = waitForTransfer(connection, source, deadline, client, timed_out);
    if (started) transferPages(connection, source, client);

    connection.call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    closeSource();
    return started     ? TwainScanEnd::transferred
           : timed_out ? TwainScanEnd::timed_out
                       : TwainScanEnd::cancelled;
}

bool open_matching_source(TwainDsmConnection& connection,
                          const std::function<bool(const TW_IDENTITY&)>& matches,
                          TW_IDENTITY& source)
{
    bool found = false;
    connection.for_each_source([&](const TW_IDENTITY& identity) {
        if (!matches(identity)) return true;
        source = identity;
        found = true;
        return false;
    });
    return found &&
           connection.call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source) == TWRC_SUCCESS;
}

}  // namespace TessivoCore
