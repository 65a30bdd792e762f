// The two TWAIN data source managers the bridge uses, always in the same order: the TWAIN
// 1.x manager as a TWAIN 1.9 application, then the TWAIN 2.x manager as a TWAIN 2.4
// application, each opened on the shared manager connection (platform/twain) with the
// bridge's own identity (kBridgeTwainVersion). Library names:
// platform/twain/twain_manager_names.h.
#pragma once

#include <string>
#include <vector>

#include "platform/twain/twain_dsm_connection.h"
#include "platform/twain/twain_types.h"

namespace TessivoBridge {

struct DsmManager {
    std::string library;
    bool twain2 = false;
};

// The two managers in the order that listing and scanning try them.
std::vector<DsmManager> bridgeManagers();

class DsmConnection : public TessivoCore::TwainDsmConnection {
public:
    // Unloads what is loaded, loads `manager` and opens it with `parent` as its parent
    // window. False when the library does not load, has no DSM_Entry or refuses
    // MSG_OPENDSM; nothing stays loaded then.
    bool open(const DsmManager& manager, TessivoCore::Twain::TW_HANDLE parent);
};

}  // namespace TessivoBridge
