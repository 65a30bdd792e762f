#include "app/intake/watch/watch_folder_timers.h"

#include <QByteArray>
#include <QList>

namespace Tessivo {

WatchFolderTimers watchFolderTimers()
{
    const QList<QByteArray> fields = qgetenv("TESSIVO_WATCH_FOLDER_TEST_TIMERS_MS").split(',');
    if (fields.size() != 3) return {};
    int values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = fields[i].toInt(&ok);
        if (!ok || values[i] < 0) return {};
    }
    return {values[0], values[1], values[2]};
}

}  // namespace Tessivo
