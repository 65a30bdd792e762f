/*
 * Writes and parses page labels: index 2 of 5 in "a.pdf" gives "a.pdf [3/5]", which reads back as
 * "a.pdf", page 3.
 */
#include "app/shell/page_source_name.h"

#include <QRegularExpression>

namespace Tessivo {

QString pageSourceName(const QString& fileName, int pageIndex, int pageCount)
{
    if (pageCount < 2) return fileName;
    return QStringLiteral("%1 [%2/%3]")
        .arg(fileName, QString::number(pageIndex + 1), QString::number(pageCount));
}

PageOfFile pageOfSourceName(const QString& sourceName)
{
    // The first group is greedy, so only the last bracket counts: "x [1/2] [2/3]" is page 2 of "x
    // [1/2]".
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\[([1-9][0-9]*)/[0-9]+\\]$"));
    const QRegularExpressionMatch match = numbered.match(sourceName);
    if (!match.hasMatch()) return {sourceName, 1};
    return {match.captured(1), match.captured(2).toInt()};
}

}  // namespace Tessivo
