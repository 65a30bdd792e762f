// MainWindow's page intake and the reprocessing that keeps a page's enhancement map and
// 1-bit page in step with its grey original: the only writers of those planes.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/new_page_threshold.h"
#include "app/shell/page_planes.h"
#include "app/shell/redaction_rects.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/adapters/page_image_conversion.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/swap/page_swap_store.h"
#include "core/imaging/swap/swap_raw_gray.h"
#include "core/pipeline/adapters/page_cleaning.h"
#include "core/pipeline/page_binarisation.h"
#include "core/pipeline/scan_parameter_builder.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidgetItem>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace Tessivo {

namespace {

using TessivoCore::Pipeline::ScanOutput;

// The plane travels through the buffer and back, so only the image's rows are copied.
QImage displayImageOf(std::vector<std::uint8_t>& bitonal, int width, int height)
{
    TessivoCore::GrayBuffer plane{std::move(bitonal), width, height};
    QImage image = imageFromGrayBuffer(plane);
    bitonal = std::move(plane.data);
    return image;
}

bool isChecked(const QAction* action)
{
    return action && action->isChecked();
}

QString milliseconds(const QElapsedTimer& clock, int decimals)
{
    return QString::number(static_cast<double>(clock.nsecsElapsed()) / 1e6, 'f', decimals);
}

}  // namespace

TessivoCore::ScanParameters MainWindow::makeScanParameters(int styleIndex, int strokeIndex)
{
    return pageScanParameters(styleIndex, strokeIndex);
}

bool MainWindow::addPageImage(const QImage& image, int dpi, const QString& displayName,
                              const QString& baseName, bool fromImport, std::string* failure)
{
    if (image.isNull()) return false;
    QElapsedTimer clock;
    clock.start();

    const QImage gray = image.format() == QImage::Format_Grayscale8
                            ? image.copy()
                            : image.convertToFormat(QImage::Format_Grayscale8);
    TessivoCore::Pipeline::PageCleanParameters clean;
    if (isChecked(autoCleanBordersAction))
        clean.borders = TessivoCore::Pipeline::BorderCleanup::Whiten;
    clean.punchHoles = isChecked(autoPunchHolesAction);
    clean.orient = isChecked(autoOrientAction);
    clean.deskew = isChecked(autoDeskewAction);
    int scanTurns = 0;
    const QImage working = cleanPage(gray, clean, dpi, nullptr, &scanTurns);

    const int style = styleIndex;
    const int stroke = strokeIndex;
    const int despeckle = despeckleIndex;
    ScanOutput out;
    std::string reason;
    if (!TessivoCore::Pipeline::binarise_page(*scanner, grayViewOf(working), dpi,
                                              makeScanParameters(style, stroke), out, reason)) {
        if (!fromImport)
            showStatusMessage(statusBar(), QStringLiteral("%1 could not be prepared: %2.")
                                               .arg(displayName, QString::fromStdString(reason)));
        if (failure) *failure = std::move(reason);
        return false;
    }
    const int width = out.width;
    const int height = out.height;

    const int threshold = newPageThreshold(out, thresholdMode, fixedThreshold);
    std::vector<std::uint8_t> bitonal =
        TessivoCore::Pipeline::bitonal_page(out, threshold & 0xFF, despeckle);

    if (isChecked(autoSkipBlankAction) &&
        TessivoCore::Pipeline::is_blank_bitonal_page(bitonal, width, height)) {
        if (!fromImport)
            showStatusMessage(statusBar(),
                              QStringLiteral("Skipped blank document page during intake."), 3000);
        return false;
    }

    BatchPage page;
    page.bitonalImage = displayImageOf(bitonal, width, height);
    page.swapId = swapStore ? ++swapStore->lastSwapId : 0;
    page.resident = true;
    page.lruTick = ++lruCounter;
    if (swapStore && page.swapId > 0 && !swapStore->sessionFolder().isEmpty()) {
        // Failed writes are not reported: reset and archive embedding fall back without
        // these files.
        writeRawGray(swapStore->pristinePath(page.swapId), gray);
        const bool colourInput =
            image.format() != QImage::Format_Grayscale8 && !image.isGrayscale();
        if (isChecked(embedOriginalsAction) || colourInput)
            swapStore->saveOriginalJpeg(page.swapId, image);
    }
    page.sourceName = displayName;
    page.sourceStem = baseName;
    page.original = working;
    page.scanOutput = std::move(out);
    page.bitonal = std::move(bitonal);
    page.styleIndex = style;
    page.strokeIndex = stroke;
    page.despeckleIndex = despeckle;
    page.currentThreshold = threshold;
    page.dpi = dpi;
    page.scanTurns = scanTurns;
    refreshPageDerived(page, true);

    pages.append(std::move(page));
    unsavedChanges = true;
    invalidateSearchResults();
    const int row = static_cast<int>(pages.size()) - 1;

    if (thumbnailList) {
        auto* item = new QListWidgetItem;
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        thumbnailList->addItem(item);
        updateThumbnailIcon(row);
    }

    if (fromImport) {
        showLiveThreshold(threshold);
        evictResidentPages(currentPageIndex);
        return true;
    }

    currentPageIndex = row;
    evictResidentPages(row);
    refreshThumbnailCaptions();
    if (thumbnailList) {
        const QSignalBlocker blocker(thumbnailList);
        thumbnailList->clearSelection();
        thumbnailList->setCurrentRow(row);
    }
    if (ensurePageResident(row) && viewer)
        viewer->setImages(pages[row].original, pages[row].bitonalImage, true);
    refreshInspector();
    updateBatchControls();
    updateUndoAction();
    if (engineStatusLabel) {
        const BatchPage& added = pages[row];
        engineStatusLabel->setText(QStringLiteral("%1×%2 @ %3 DPI • AVX2: %4 ms")
                                       .arg(added.pageWidth)
                                       .arg(added.pageHeight)
                                       .arg(added.dpi)
                                       .arg(milliseconds(clock, 1)));
    }
    return true;
}

void MainWindow::reprocessPage(int index, const QImage& newOriginal, bool keepThreshold, bool refit,
                               bool batchMode)
{
    if (index < 0 || index >= pages.size() || newOriginal.isNull()) return;
    // An evicted page would be reloaded from its state file by the re-binarisation below,
    // over the new original; loading it first keeps the edit.
    if (!ensurePageResident(index)) return;
    installPlanes(index, computePagePlanes(*scanner, newOriginal, pages[index], keepThreshold),
                  refit, batchMode);
}

void MainWindow::installPlanes(int index, PagePlanes planes, bool refit, bool batchMode)
{
    if (index < 0 || index >= pages.size() || planes.scan.map.empty()) return;
    QElapsedTimer clock;
    clock.start();
    BatchPage& page = pages[index];
    page.resident = true;
    page.dirty = true;
    page.lruTick = ++lruCounter;
    page.original = std::move(planes.gray);
    page.ocrValid = false;
    page.scanOutput = std::move(planes.scan);
    page.tLight = page.scanOutput.tLight;
    page.tMedium = page.scanOutput.tMedium;
    page.tDark = page.scanOutput.tDark;
    page.currentThreshold = planes.threshold;
    // Null, so that installing the 1-bit page draws it again from the new original.
    page.originalThumbnail = QPixmap();

    installBitonal(index, std::move(planes.bitonal), index == currentPageIndex, refit, clock);
    finishPageChange(index, planes.threshold, batchMode);
}

void MainWindow::markPage(int index, const QImage& newOriginal,
                          const std::function<void(std::uint8_t*, int, int)>& drawMarks,
                          bool batchMode)
{
    if (index < 0 || index >= pages.size() || newOriginal.isNull() || !ensurePageResident(index))
        return;
    BatchPage& page = pages[index];
    const int width = page.scanOutput.width;
    const int height = page.scanOutput.height;
    const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (newOriginal.size() != QSize(width, height) || page.scanOutput.map.size() != bytes ||
        page.bitonal.size() != bytes) {
        reprocessPage(index, newOriginal, true, false, batchMode);
        return;
    }
    QElapsedTimer clock;
    clock.start();

    // Enhancing the page again would weigh the marks into the whole page's tone range: a
    // blank sheet with a stamp turns black, specks come and go, the levels move. The marks
    // are fixed black and white, so both planes take them as they are.
    page.original = newOriginal.format() == QImage::Format_Grayscale8
                        ? newOriginal.copy()
                        : newOriginal.convertToFormat(QImage::Format_Grayscale8);
    page.dirty = true;
    page.lruTick = ++lruCounter;
    page.ocrValid = false;
    std::vector<std::uint8_t> bitonal = std::move(page.bitonal);
    if (drawMarks) {
        drawMarks(page.scanOutput.map.data(), width, height);
        drawMarks(bitonal.data(), width, height);
    }
    burnRectsIntoPlane(page.scanOutput.map.data(), width, height, page.redactionRects);
    burnRectsIntoPlane(bitonal.data(), width, height, page.redactionRects);
    page.originalThumbnail = QPixmap();

    installBitonal(index, std::move(bitonal), index == currentPageIndex, false, clock);
    finishPageChange(index, page.currentThreshold, batchMode);
}

void MainWindow::finishPageChange(int index, int threshold, bool batchMode)
{
    if (!batchMode) {
        updateThumbnailIcon(index);
        refreshThumbnailCaptions();
    }
    evictResidentPages(index);
    if (batchMode)
        showLiveThreshold(threshold);
    else if (index == currentPageIndex)
        refreshInspector();
}

void MainWindow::rebinarizePage(int index, int threshold, bool updateView, bool refit)
{
    if (index < 0 || index >= pages.size() || !ensurePageResident(index)) return;
    QElapsedTimer clock;
    clock.start();

    BatchPage& page = pages[index];
    page.dirty = true;
    page.currentThreshold = threshold;
    page.ocrValid = false;

    const int width = page.scanOutput.width;
    const int height = page.scanOutput.height;
    std::vector<std::uint8_t> bitonal =
        TessivoCore::Pipeline::bitonal_page(page.scanOutput, threshold & 0xFF, page.despeckleIndex);
    burnRectsIntoPlane(bitonal.data(), width, height, page.redactionRects);
    installBitonal(index, std::move(bitonal), updateView, refit, clock);
}

void MainWindow::installBitonal(int index, std::vector<std::uint8_t> bitonal, bool updateView,
                                bool refit, const QElapsedTimer& clock)
{
    BatchPage& page = pages[index];
    const int width = page.scanOutput.width;
    const int height = page.scanOutput.height;
    page.bitonalImage = displayImageOf(bitonal, width, height);
    page.bitonal = std::move(bitonal);
    refreshPageDerived(page, false);
    invalidateSearchResults();

    if (updateView && index == currentPageIndex) {
        if (engineStatusLabel) {
            engineStatusLabel->setText(QStringLiteral("%1×%2 @ %3 DPI • %4 ms • AVX2")
                                           .arg(width)
                                           .arg(height)
                                           .arg(page.dpi)
                                           .arg(milliseconds(clock, 2)));
        }
        if (viewer) viewer->setImages(page.original, page.bitonalImage, refit);
    }
    // Grey thumbnails show the original, which did not change.
    if (grayscaleThumbnailsAction && !grayscaleThumbnailsAction->isChecked())
        updateThumbnailIcon(index);
    if (!pages.isEmpty()) unsavedChanges = true;
    if (autosaveTimer) autosaveTimer->start();
}

void MainWindow::reenhancePage(int index, bool keepThreshold)
{
    if (index < 0 || index >= pages.size() || !ensurePageResident(index)) return;
    BatchPage& page = pages[index];
    ScanOutput out =
        enhanceGray(*scanner, page.original, page.dpi, page.styleIndex, page.strokeIndex);
    if (out.map.empty()) return;
    const int threshold =
        keepThreshold
            ? keptThreshold(page.currentThreshold, {page.tLight, page.tMedium, page.tDark}, out)
            : out.tMedium;
    page.scanOutput = std::move(out);
    page.tLight = page.scanOutput.tLight;
    page.tMedium = page.scanOutput.tMedium;
    page.tDark = page.scanOutput.tDark;
    rebinarizePage(index, threshold, index == currentPageIndex, false);
    if (index == currentPageIndex) refreshInspector();
}

}  // namespace Tessivo
