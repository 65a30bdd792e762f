// One scan of an open TWAIN source, from its capabilities to its close: the session that
// the desktop program's in-process scans and the TessivoTwain32 bridge both run. Each
// program finds and opens its source on its own managers, then hands the session a client
// for what differs: how it turns its own events while the source works, and what it does
// with a page.
//
// The session sets the capabilities, clears the TWAIN notices and registers their callback
// with a TWAIN 2 manager, enables the source (once more with its dialog when a silent start
// is refused), waits for the first transfer announcement, takes every pending page by
// native transfer until the pending count reaches 0 (or a transfer fails), and always ends
// with the source disabled and closed and the manager unloaded.
//
// Notes:
// (1) A page's block is read within the size the global memory layer recorded for it; a
//     block of the manager's own memory functions has no size to read, and its length is
//     given as 0, for the client to measure the DIB by its header.
// (2) A wait pass checks the deadline and the two notices, hands the source one idle event
//     (what a message pump would pass it), then gives the client its idle turn. The
//     deadline runs on a monotonic clock.
// (3) A pending count of 0 ends the transfers before the client is asked whether to go
//     on: after the last MSG_ENDXFER the source is back in state 5, where the MSG_RESET of
//     a client that stops would be out of order, and the client's events would run while
//     the finished scan still holds the source.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/twain/twain_dsm_connection.h"
#include "platform/twain/twain_types.h"

namespace TessivoCore {

// What a program does at the session's turns. Every call comes on the thread that runs the
// session.
class TwainScanClient {
public:
    virtual ~TwainScanClient() = default;

    // The source accepted the pixel type or both resolutions (the caller may report its
    // settings). False ends the scan before the source is enabled.
    virtual bool configured() = 0;
    // At the start of every wait pass. False stops waiting: the scan ends as cancelled.
    virtual bool keep_waiting() = 0;
    // Between wait passes, for up to `pass`.
    virtual void idle(std::chrono::milliseconds pass) = 0;
    // One page: the locked DIB block and its length in bytes (0: unknown, see note 1),
    // valid during the call only. False discards the pages still pending.
    virtual bool take_page(const std::uint8_t* dib, std::size_t length) = 0;
    // After a page whose transfer ended with more pages pending. False discards them.
    virtual bool keep_transferring() = 0;
};

struct TwainScanRequest {
    TwainDsmConnection::ScanSettings settings;
    bool show_ui = false;  // ask the source for its own dialog
    // How long to wait for the first transfer once the source is enabled, with its dialog
    // showing (the one asked for, or the retry) and without.
    std::chrono::milliseconds wait_with_dialog{0};
    std::chrono::milliseconds wait_without_dialog{0};
};

enum class TwainScanEnd {
    transferred,     // transfers began; the client counts what it kept (maybe nothing)
    cancelled,       // the source asked to close before any transfer, or the client stopped
    timed_out,       // no transfer announcement before the deadline
    start_rejected,  // the source refused to be enabled with and without its dialog
};

// Runs one scan of `source`, open (MSG_OPENDS) on the open manager of `connection`, with
// the manager's parent window as the source's. Returns with the source closed and the manager
// unloaded, whatever the end.
TwainScanEnd run_twain_scan(TwainDsmConnection& connection, Twain::TW_IDENTITY& source,
                            const TwainScanRequest& request, TwainScanClient& client);

// Walks the sources of the open manager and opens (MSG_OPENDS) the first one that `matches`
// accepts, leaving its identity in `source`. False when none matches or it refuses to open;
// the manager stays open then.
bool open_matching_source(TwainDsmConnection& connection,
                          const std::function<bool(const Twain::TW_IDENTITY&)>& matches,
                          Twain::TW_IDENTITY& source);

}  // namespace TessivoCore
