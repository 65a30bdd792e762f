#include "bridge/dsm_connection.h"

#include "platform/twain/twain_application_identity.h"
#include "platform/twain/twain_manager_names.h"

namespace TessivoBridge {

using namespace TessivoCore::Twain;

std::vector<DsmManager> bridgeManagers()
{
    return {{TessivoCore::twain1_manager_library(), false},
            {TessivoCore::twain2_manager_library(), true}};
}

bool DsmConnection::open(const DsmManager& manager, TW_HANDLE parent)
{
    return load(manager.library) == Load::loaded &&
           TwainDsmConnection::open(TessivoCore::twain_application_identity(
                                        TessivoCore::kBridgeTwainVersion, manager.twain2),
                                    parent);
}

}  // namespace TessivoBridge
