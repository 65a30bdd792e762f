// RecoverableSession and RecoverablePage: a swap session that can be resumed after a
// crash, as read from its "recovery_session.json" (PageSwapStore::readRecoveryManifest),
// and the page records the desktop writes into that file.
#pragma once

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>

namespace Tessivo {

struct RecoverablePage {
    qint64 swapId = 0;   // names the page's files; 0 means none
    QString sourceName;  // display name of the page
    QString sourceStem;  // base name of the file or scan it came from
    int pageWidth = 0;   // pixels
    int pageHeight = 0;  // pixels
    int tLight = 96;     // automatic light threshold, 0..255
    int tMedium = 128;   // automatic medium threshold, 0..255
    int tDark = 160;     // automatic dark threshold, 0..255
    bool isBlankCandidate = false;
    bool hasPatchHeader = false;  // separator (patch or header) sheet
    bool splitBefore = false;     // a new document starts at this page
    QString customDocName;
    int styleIndex = 0;
    int strokeIndex = 0;
    int despeckleIndex = 0;
    int currentThreshold = 128;  // 1-bit threshold, 0..255
    int dpi = 300;
    QList<QRect> redactionRects;   // burnt-in redactions, page pixels
    bool hasBeenRedacted = false;  // redacted once, even when no rectangle is left
    // Clockwise quarter turns from the pristine scan to the page, 0..3; -1 once the page
    // was straightened or cropped.
    int scanTurns = 0;
};

struct RecoverableSession {
    QString folderPath;    // the session folder the manifest was read from
    QDateTime savedAtUtc;  // invalid when unknown
    qint64 pid = 0;        // writer's process id; 0 when unknown
    QString splitDocPrefix = QStringLiteral("Doc");
    int activePageIndex = 0;       // index into pages
    QList<RecoverablePage> pages;  // batch order
};

}  // namespace Tessivo
