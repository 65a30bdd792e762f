// The counters and flags of one tessivo-cli run that the page pipeline updates and the
// run driver reads for its stop rule, warnings and summary lines. Main thread only.
#pragma once

#include <QString>
#include <QtGlobal>

namespace Tessivo {

struct CliRunState {
    bool stopRequested = false;  // a fatal error: exit 1, no document written; never reset
    int pagesKept = 0;           // pages written to the swap store
    int blankPagesSkipped = 0;
    int ocrPages = 0;  // pages recognised, failed recognitions included
    qint64 ocrWords = 0;
    double ocrMillis = 0.0;  // total recognition time
    int handwrittenLines = 0;
    int conditionedPages = 0;  // 1-bit pages conditioned before neural recognition
    int piiBoxesBurned = 0;
    bool ocrWarningShown = false;   // the run's one warning of a page read was printed
    bool separatorPending = false;  // a removed separator sheet waits for its first page
    QString pendingSeparatorValue;  // empty when its barcode held personal data
    qint64 batesNextNumber = 1;     // starts at --bates-start
};

}  // namespace Tessivo
