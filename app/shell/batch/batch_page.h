// One page of the desktop batch and one undo step of a page: the records PageBatch holds in
// display order. Others read them; only the batch's operations change them.
//
// At most 12 pages of a batch are resident. A resident page holds its grey original, its
// enhancement map and its 1-bit page (the map and the 1-bit plane each pageWidth x
// pageHeight bytes); an evicted page holds none of them (their memory released, `dirty`
// false) and lives in its state file of the swap store; every other field stays in memory.
// Used by the desktop shell, the page commands and the export tools.
#pragma once

#include "core/imaging/binarisation/scan_output.h"
#include "core/pipeline/qt/page_geometry_trail.h"
#include "core/recognition/qt/ocr_page_result.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace Tessivo {

// Pages of a batch that keep their images in memory; the least recently used of the others
// are written to the swap store and dropped.
inline constexpr int kMaxResidentPages = 12;
// Undo steps kept per page; the oldest goes first.
inline constexpr int kMaxUndoEntries = 15;

// BatchPage::scanTurns of a page that is no longer its pristine scan turned (straightened or
// cropped since it came in).
inline constexpr int kScanGeometryLost = -1;

// True when `step` moved a page's pixels (cut, turned or straightened it).
inline bool movesPixels(const PageGeometryTrail& step)
{
    return !step.crop.isNull() || step.turn != 0 || step.skew != 0.0;
}

// The scan turns of a page of `scanTurns` after an edit that moved it by `step`.
inline int scanTurnsAfter(int scanTurns, const PageGeometryTrail& step)
{
    if (!step.onlyTurned() || scanTurns < 0) return kScanGeometryLost;
    return (scanTurns + step.turn / 90) % 4;
}

// The image of the step is not here: it is the undo file "undo_<swapId>_<version>.tqraw"
// of the swap store.
struct PageUndoEntry {
    qint64 version = 0;
    QSize originalSize;
    QList<QRect> redactions;  // page pixels
    int styleIndex = 0;
    int strokeIndex = 0;
    int despeckleIndex = 0;
    int threshold = 128;
    int scanTurns = 0;
    QList<PageGeometryTrail> scanGeometry;
    bool hasBeenRedacted = false;
};

struct BatchPage {
    qint64 swapId = 0;  // names the page's files in the swap store; never 0 in a batch
    bool resident = true;
    bool dirty = true;    // newer in memory than in the page's state file
    quint64 lruTick = 0;  // PageBatch's access counter at the last access
    QString sourceName;   // display name
    QString sourceStem;   // base of output file names
    int pageWidth = 0;    // pixels of `original`
    int pageHeight = 0;
    int tLight = 96;  // automatic thresholds of the last enhancement
    int tMedium = 128;
    int tDark = 160;
    bool isBlankCandidate = false;
    bool hasPatchHeader = false;  // looks like a separator sheet
    bool splitBefore = false;     // a new document starts here
    QString customDocName;
    QImage original;  // Grayscale8, after intake cleanups and edits
    TessivoCore::Pipeline::ScanOutput scanOutput;
    std::vector<uint8_t> bitonal;  // 0 black, 255 white, rows packed
    QImage bitonalImage;           // Grayscale8 holding only 0 and 255, for display
    QList<QRect> redactionRects;   // permanent redactions, page pixels
    // Set by the page's first redaction and kept when a crop or a cleanup takes its
    // rectangles away: the stored scan of such a page still shows what was redacted, so it
    // is never exported or restored in the page's place.
    bool hasBeenRedacted = false;
    // Clockwise quarter turns (0..3) that bring the pristine scan to the orientation of
    // `original`, or kScanGeometryLost: only a page that is its scan turned can be rebuilt
    // from that scan with its redactions where they belong.
    int scanTurns = 0;
    // What moved the pixels of the stored scan to where `original` shows them, oldest step
    // first: the colour plane of a mixed-raster export follows it. Empty while `scanTurns` is
    // kScanGeometryLost means the steps are not known (a page recovered after a crash).
    QList<PageGeometryTrail> scanGeometry;
    QList<PageUndoEntry> undoStack;  // at most 15, oldest first
    QList<OcrWordBox> ocrWords;
    QString ocrText;
    bool ocrValid = false;   // ocrWords and ocrText belong to the current image
    int styleIndex = 0;      // 0..2
    int strokeIndex = 0;     // 0..2
    int despeckleIndex = 0;  // 0..3
    int currentThreshold = 128;
    int dpi = 300;
};

// True when `page.scanGeometry` tells how the page's stored scan became the page.
inline bool scanGeometryKnown(const BatchPage& page)
{
    return page.scanTurns >= 0 || !page.scanGeometry.isEmpty();
}

}  // namespace Tessivo
