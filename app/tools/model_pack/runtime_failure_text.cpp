/*
 * Splits the failure text into lines, translates each through the phrase tables and joins them
 * again. A line that starts with the searched-place prefix is first taken apart, so that its fixed
 * phrase and its reason are looked up separately while the path passes through unchanged.
 */
#include "app/tools/model_pack/runtime_failure_text.h"

#include "app/shell/translation/ui_text_translation.h"

#include <QStringList>

namespace Tessivo {
namespace {

const QString kSearchedPlace = QStringLiteral("  - ");
const QString kOnSearchPath = QStringLiteral(" on the system's library search path");

// The start of the last parenthesised group that closes `line`, or -1. The system's error
// inside may hold parentheses of its own.
qsizetype lastGroupStart(const QString& line)
{
    if (!line.endsWith(QLatin1Char(')'))) return -1;
    // Scanning from the end, `)` raises the depth and `(` lowers it, so for "a (b (c))" the result
    // is 2, the start of the outer group, and not 5.
    int depth = 0;
    for (qsizetype i = line.size() - 1; i >= 0; --i) {
        if (line.at(i) == QLatin1Char(')')) ++depth;
        if (line.at(i) == QLatin1Char('(') && --depth == 0) return i;
    }
    return -1;
}

// "  - PATH[ on the system's library search path] (REASON)".
QString searchedPlaceInLanguage(const QString& line)
{
    const qsizetype group = lastGroupStart(line);
    if (group < 1 || line.at(group - 1) != QLatin1Char(' ')) return line;
    QString place = line.mid(kSearchedPlace.size(), group - 1 - kSearchedPlace.size());
    const QString reason = line.mid(group + 1, line.size() - group - 2);
    QString where;
    // The phrase is cut off before the path is put back, and looked up without its leading space,
    // which is added again afterwards.
    if (place.endsWith(kOnSearchPath)) {
        place.chop(kOnSearchPath.size());
        where = QLatin1Char(' ') + translateUiText(kOnSearchPath.trimmed());
    }
    return kSearchedPlace + place + where + QStringLiteral(" (") + translateUiText(reason) +
           QLatin1Char(')');
}

}  // namespace

QString runtimeFailureInLanguage(const QString& failure)
{
    QStringList lines = failure.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line =
            line.startsWith(kSearchedPlace) ? searchedPlaceInLanguage(line) : translateUiText(line);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace Tessivo
