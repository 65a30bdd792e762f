#include "app/intake/bridge_client_deadlines.h"

#include <QByteArray>
#include <QList>

namespace Tessivo {

BridgeClientDeadlines bridgeClientDeadlines()
{
    BridgeClientDeadlines deadlines;
    const QList<QByteArray> fields = qgetenv("TESSIVO_BRIDGE_CLIENT_TEST_DEADLINES_MS").split(',');
    if (fields.size() != 3) return deadlines;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = fields[i].toInt(&ok);
        if (!ok || values[i] < 0) return deadlines;
    }
    return {values[0], values[1], values[2]};
}

}  // namespace Tessivo
