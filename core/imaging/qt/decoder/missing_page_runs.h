// Which pages of a file the document decoder never handed over: it skips pages it cannot
// decode, leaving gaps in the page indexes it reports. Used by the desktop import's and
// the command line's lost-page warnings. No state: any thread may call it.
#pragma once

#include <QList>
#include <QString>

namespace Tessivo {

// The 1-based numbers of the pages 0..pageCount-1 missing from `delivered` (0-based
// indexes as the decoder reported them), consecutive numbers joined into runs: "2, 5-7".
// Empty when none is missing or pageCount is below 1.
QString missingPageRuns(int pageCount, const QList<int>& delivered);

}  // namespace Tessivo
