/*
 * Fills the client's three waits from the override, in field order, or keeps the defaults when it
 * is empty.
 */
#include "app/intake/bridge_client_deadlines.h"

#include "app/intake/test_wait_override.h"

namespace Tessivo {

BridgeClientDeadlines bridgeClientDeadlines()
{
    const QList<int> values = testWaitOverride("TESSIVO_BRIDGE_CLIENT_TEST_DEADLINES_MS", 3);
    if (values.isEmpty()) return {};
    return {values[0], values[1], values[2]};
}

}  // namespace Tessivo
