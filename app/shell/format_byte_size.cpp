/*
 * Formats a byte count in the unit that suits its size: 1536 gives "1.5 KB".
 */
#include "app/shell/format_byte_size.h"

namespace Tessivo {

QString formatByteSize(qint64 bytes)
{
    if (bytes < 1024) return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1048576) return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / 1048576.0, 0, 'f', 2);
}

}  // namespace Tessivo
