// PageBatch's page edits: a page taking what a command computed from it, kept whole, dirty
// and unsaved by the batch.

#include "app/shell/batch/page_batch.h"

#include <utility>

namespace Tessivo {

// Replaces every plane of the page at once, so nothing computed from the old scan stays beside the
// new one. The images now exist only in memory, which is why the page becomes both resident and
// dirty. A row outside the batch drops the result without any signal.
void PageBatch::takePlanes(int row, QImage gray, TessivoCore::Pipeline::ScanOutput scan,
                           int threshold, std::vector<uint8_t> bitonal, QImage bitonalImage,
                           PageDerivedData derived)
{
    if (row < 0 || row >= size()) return;
    BatchPage& page = pageList[row];
    page.resident = true;
    page.dirty = true;
    page.lruTick = ++lruCounter;
    page.original = std::move(gray);
    // The stored words were read from the old pixels; they are flagged stale here, not erased.
    page.ocrValid = false;
    page.scanOutput = std::move(scan);
    page.currentThreshold = threshold;
    page.bitonalImage = std::move(bitonalImage);
    page.bitonal = std::move(bitonal);
    takeDerived(page, std::move(derived));
    markPageChanged(row);
}

// Only the scan output and its three levels change. The original, the bitonal plane and the
// threshold stay as they were until takeBitonal brings new ones.
void PageBatch::takeEnhancement(int row, TessivoCore::Pipeline::ScanOutput scan)
{
    if (row < 0 || row >= size()) return;
    BatchPage& page = pageList[row];
    page.dirty = true;
    page.ocrValid = false;
    page.scanOutput = std::move(scan);
    // Read from the page's own copy, because scan has been moved from by now.
    page.tLight = page.scanOutput.tLight;
    page.tMedium = page.scanOutput.tMedium;
    page.tDark = page.scanOutput.tDark;
    markPageChanged(row);
}

void PageBatch::takeBitonal(int row, int threshold, std::vector<uint8_t> bitonal,
                            QImage bitonalImage)
{
    if (row < 0 || row >= size()) return;
    const BatchPage& page = pageList[row];
    // Has to run before the moves below, since it reads both bitonal arguments. The original's
    // thumbnail is asked for only when the original is in memory and none is cached under this
    // swapId. With no original loaded, the recorded page size stands in for the image size.
    PageDerivedData derived = deriveData(
        page.original, !page.original.isNull() && thumbs.original(page.swapId).isNull(),
        bitonalImage, bitonal,
        page.original.isNull() ? QSize(page.pageWidth, page.pageHeight) : page.original.size());
    takeBitonal(row, threshold, std::move(bitonal), std::move(bitonalImage), std::move(derived));
}

void PageBatch::takeBitonal(int row, int threshold, std::vector<uint8_t> bitonal,
                            QImage bitonalImage, PageDerivedData derived)
{
    if (row < 0 || row >= size()) return;
    BatchPage& page = pageList[row];
    page.dirty = true;
    page.currentThreshold = threshold;
    page.ocrValid = false;
    page.bitonal = std::move(bitonal);
    page.bitonalImage = std::move(bitonalImage);
    takeDerived(page, std::move(derived));
    markPageChanged(row);
}

void PageBatch::takeEditSettings(int row, const PageEditSettings& settings)
{
    if (row < 0 || row >= size()) return;
    // No plane changes here, so dirty is not set; the recovery manifest carries the redactions,
    // turns, style and threshold.
    applyEditSettings(pageList[row], settings);
    markPageChanged(row);
}

void PageBatch::addRedaction(int row, const QRect& zone)
{
    if (row < 0 || row >= size()) return;
    BatchPage& page = pageList[row];
    page.redactionRects.append(zone);
    // Stays set even if the list is emptied later: rebuildPage relies on it to avoid bringing back
    // an unredacted scan.
    page.hasBeenRedacted = true;
    markPageChanged(row);
}

void PageBatch::settleEdit(int row, const std::function<void(BatchPage& page)>& settle)
{
    if (row < 0 || row >= size() || !settle) return;
    // The callback may change any field, so it has to set dirty and clear ocrValid itself when it
    // alters pixels.
    settle(pageList[row]);
    markPageChanged(row);
}

}  // namespace Tessivo
