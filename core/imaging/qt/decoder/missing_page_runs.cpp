/*
 * Puts the delivered indexes in a set, so their order and duplicates do not matter, then scans the
 * page range for gaps.
 */
#include "core/imaging/qt/decoder/missing_page_runs.h"

#include <QSet>
#include <QStringList>

namespace Tessivo {

QString missingPageRuns(int pageCount, const QList<int>& delivered)
{
    const QSet<int> arrived(delivered.begin(), delivered.end());
    QStringList runs;
    for (int first = 0; first < pageCount; ++first) {
        if (arrived.contains(first)) continue;
        int last = first;
        while (last + 1 < pageCount && !arrived.contains(last + 1)) ++last;
        // With indexes 4 to 6 missing, first is 4 and last is 6, giving "5-7".
        runs << (first == last ? QString::number(first + 1)
                               : QStringLiteral("%1-%2").arg(first + 1).arg(last + 1));
        first = last;
    }
    return runs.join(QStringLiteral(", "));
}

}  // namespace Tessivo
