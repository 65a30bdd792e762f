// MainWindow's page batch: which pages commands work on, residency within the memory
// limit, the data derived from a page's images and the undo snapshot.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/separator_sheet_detector.h"
#include "core/imaging/cleanup/blank_page_detection.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"

#include <QAction>
#include <QRadioButton>

#include <algorithm>
#include <cstdint>

namespace Tessivo {

namespace {

// Rows outside the batch come from a list not yet rebuilt after a change of the batch.
QList<int> validSortedRows(QList<int> rows, int pageCount)
{
    rows.removeIf([pageCount](int row) { return row < 0 || row >= pageCount; });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QPixmap thumbnailOf(const QImage& image)
{
    return QPixmap::fromImage(image
                                  .scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio,
                                          Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGB32));
}

void dropPageImages(BatchPage& page)
{
    page.original = QImage();
    page.bitonalImage = QImage();
    // swap() with an empty vector, not clear(): the point is to give the memory back.
    std::vector<uint8_t>().swap(page.scanOutput.map);
    std::vector<uint8_t>().swap(page.bitonal);
    page.resident = false;
    page.dirty = false;
}

}  // namespace

QList<int> MainWindow::selectedThumbnailRows() const
{
    QList<int> rows;
    if (!thumbnailList) return rows;
    for (const QListWidgetItem* item : thumbnailList->selectedItems())
        rows.append(thumbnailList->row(item));
    return rows;
}

QList<int> MainWindow::selectedPageRows() const
{
    const int count = static_cast<int>(pages.size());
    QList<int> rows = validSortedRows(selectedThumbnailRows(), count);
    if (rows.isEmpty() && currentPageIndex >= 0 && currentPageIndex < count)
        rows.append(currentPageIndex);
    return rows;
}

QList<int> MainWindow::targetPageRows() const
{
    if (pages.isEmpty()) return {};
    if (scopeAllRadio && scopeAllRadio->isChecked()) {
        QList<int> rows;
        for (int i = 0; i < pages.size(); ++i) rows.append(i);
        return rows;
    }
    return selectedPageRows();
}

QString MainWindow::defaultExportBaseName() const
{
    if (!pages.isEmpty()) {
        const QList<int> rows = selectedPageRows();
        const QString& stem = pages[rows.isEmpty() ? 0 : rows.first()].sourceStem;
        if (!stem.isEmpty()) return stem + QStringLiteral("_Cleaned");
    }
    return QStringLiteral("Tessivo_Batch");
}

bool MainWindow::ensurePageResident(int index)
{
    if (index < 0 || index >= pages.size()) return false;
    BatchPage& page = pages[index];
    page.lruTick = ++lruCounter;
    if (page.resident && !page.original.isNull() && !page.bitonalImage.isNull()) return true;
    if (!swapStore) return false;

    SwapPageState state;
    if (!swapStore->loadPageState(page.swapId, state)) return false;
    if (state.gray.isNull() || state.bitonalImage.isNull()) return false;
    const qint64 pixels = qint64{state.gray.width()} * state.gray.height();
    if (pixels == 0 || state.scanMap.size() != static_cast<size_t>(pixels) ||
        state.bitonal.size() != static_cast<size_t>(pixels))
        return false;

    page.original = std::move(state.gray);
    page.bitonal = std::move(state.bitonal);
    page.bitonalImage = std::move(state.bitonalImage);
    page.scanOutput.map = std::move(state.scanMap);
    page.scanOutput.width = page.original.width();
    page.scanOutput.height = page.original.height();
    page.scanOutput.tLight = page.tLight;
    page.scanOutput.tMedium = page.tMedium;
    page.scanOutput.tDark = page.tDark;
    page.resident = true;
    evictResidentPages(index);
    return true;
}

void MainWindow::evictResidentPages(int keepIndex)
{
    if (!swapStore || pages.size() <= kMaxResidentPages) return;
    int residentCount = static_cast<int>(
        std::count_if(pages.cbegin(), pages.cend(), [](const BatchPage& p) { return p.resident; }));
    if (residentCount <= kMaxResidentPages) return;

    QList<int> candidates;
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].resident && i != keepIndex && i != currentPageIndex) candidates.append(i);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [this](int a, int b) { return pages[a].lruTick < pages[b].lruTick; });

    for (const int i : candidates) {
        BatchPage& page = pages[i];
        const bool stateCurrent = !page.dirty && swapStore->hasState(page.swapId);
        if (!stateCurrent && !swapStore->savePageState(page.swapId, page.original,
                                                       page.scanOutput.map, page.bitonal))
            continue;
        dropPageImages(page);
        if (--residentCount <= kMaxResidentPages) return;
    }
}

void MainWindow::refreshPageDerived(BatchPage& page, bool forceThumbnail)
{
    if (!page.original.isNull()) {
        page.pageWidth = page.original.width();
        page.pageHeight = page.original.height();
        if (forceThumbnail || page.originalThumbnail.isNull())
            page.originalThumbnail = thumbnailOf(page.original);
    }
    page.tLight = page.scanOutput.tLight;
    page.tMedium = page.scanOutput.tMedium;
    page.tDark = page.scanOutput.tDark;

    if (page.bitonal.empty() || page.pageWidth <= 0 || page.pageHeight <= 0) {
        page.isBlankCandidate = false;
        page.hasPatchHeader = false;
    } else {
        page.isBlankCandidate = isBlankPage(page.bitonal.data(), page.pageWidth, page.pageHeight,
                                            kBlankPageMaxInkRatio);
        page.hasPatchHeader =
            !page.isBlankCandidate &&
            detectSeparatorSheet(page.bitonal.data(), page.pageWidth, page.pageHeight);
    }
    if (!page.bitonalImage.isNull()) page.bitonalThumbnail = thumbnailOf(page.bitonalImage);
}

void MainWindow::pushUndoSnapshot(int index)
{
    if (!ensurePageResident(index) || !swapStore) return;
    BatchPage& page = pages[index];

    if (!swapStore->sessionFolder().isEmpty() && !page.original.isNull()) {
        // The counter is shared by the session and never rolled back, so a failed write
        // leaves a gap rather than a version that could name a stale file.
        const qint64 version = ++swapStore->lastUndoVersion;
        if (writeRawGray(swapStore->undoPath(page.swapId, version), page.original)) {
            page.undoStack.append({version, page.original.size(), page.redactionRects,
                                   page.styleIndex, page.strokeIndex, page.despeckleIndex,
                                   page.currentThreshold, page.scanTurns, page.hasBeenRedacted});
        }
    }
    while (page.undoStack.size() > kMaxUndoEntries)
        swapStore->removeUndo(page.swapId, page.undoStack.takeFirst().version);
    updateUndoAction();
}

void MainWindow::updateUndoAction()
{
    if (!undoAction) return;
    undoAction->setEnabled(currentPageIndex >= 0 && currentPageIndex < pages.size() &&
                           !pages[currentPageIndex].undoStack.isEmpty());
}

}  // namespace Tessivo
