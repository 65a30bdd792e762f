#include "app/intake/watch/watch_folder_timers.h"

#include "app/intake/test_wait_override.h"

namespace Tessivo {

WatchFolderTimers watchFolderTimers()
{
    const QList<int> values = testWaitOverride("TESSIVO_WATCH_FOLDER_TEST_TIMERS_MS", 4);
    if (values.isEmpty()) return {};
    return {values[0], values[1], values[2], values[3]};
}

}  // namespace Tessivo
