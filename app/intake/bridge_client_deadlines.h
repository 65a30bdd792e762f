// How long the bridge client waits for TessivoTwain32: 5 s for a listing to end, and the
// scan watchdog, which is the bridge's own deadline plus 10 s (610 s with the driver's
// dialog, 190 s without). Only tests shorten them, through
// TESSIVO_BRIDGE_CLIENT_TEST_DEADLINES_MS="<listing>,<with dialog>,<without dialog>" in
// milliseconds; a value that does not read as three non-negative numbers is ignored.
#pragma once

namespace Tessivo {

struct BridgeClientDeadlines {
    int listingMs = 5000;
    int watchdogWithDialogMs = 610000;
    int watchdogWithoutDialogMs = 190000;
};

BridgeClientDeadlines bridgeClientDeadlines();

}  // namespace Tessivo
