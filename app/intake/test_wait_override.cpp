/*
 * Reads test waits from an environment variable, all or nothing: one bad field or a wrong number
 * of fields discards the whole list.
 */
#include "app/intake/test_wait_override.h"

#include <QByteArray>

namespace Tessivo {

QList<int> testWaitOverride(const char* name, int count)
{
    const QList<QByteArray> fields = qgetenv(name).split(',');
    if (fields.size() != count) return {};
    QList<int> values;
    for (const QByteArray& field : fields) {
        bool ok = false;
        const int value = field.toInt(&ok);
        if (!ok || value < 0) return {};
        values.append(value);
    }
    return values;
}

}  // namespace Tessivo
