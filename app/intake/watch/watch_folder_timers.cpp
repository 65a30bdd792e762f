/*
 * Supplies the default waits or those set for a test.
 */
#include "app/intake/watch/watch_folder_timers.h"

#include "app/intake/test_wait_override.h"

namespace Tessivo {

WatchFolderTimers watchFolderTimers()
{
    const char* name = "TESSIVO_WATCH_FOLDER_TEST_TIMERS_MS";
    QList<int> values = testWaitOverride(name, 5);
    // Five values are tried before four; with four, `ledgerLockMs` keeps its default of 5000.
    if (values.isEmpty()) values = testWaitOverride(name, 4);
    if (values.isEmpty()) return {};
    WatchFolderTimers timers{values[0], values[1], values[2], values[3]};
    if (values.size() == 5) timers.ledgerLockMs = values[4];
    return timers;
}

}  // namespace Tessivo
