// MainWindow's auto-split: one rule of the split dialog sets the document starts and stems of
// the whole batch, and the separator rules may delete their separator pages. The keyword
// and barcode passes can be cancelled; the batch then keeps its earlier starts and names.

#include "app/shell/main_window.h"

#include "app/shell/batch/split_document.h"
#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/prompts.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/workspace/split_batch_dialog.h"
#include "core/analysis/barcode/barcode_detector.h"
#include "core/analysis/barcode/document_name.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Tessivo {

namespace {

// The document starts of every N pages: pages N, 2N, ... start documents.
void markEveryNPages(QList<BatchPage>& pages, int pagesPerDocument)
{
    const int step = std::max(1, pagesPerDocument);
    for (qsizetype row = step; row < pages.size(); row += step) pages[row].splitBefore = true;
}

// The page after each blank page starts a document, so a kept blank page ends the document
// before it.
void markBlankSeparators(QList<BatchPage>& pages, bool remove, QList<int>& removal)
{
    for (int row = 0; row < pages.size(); ++row) {
        if (!pages[row].isBlankCandidate) continue;
        if (remove) removal.append(row);
        if (row + 1 < pages.size()) pages[row + 1].splitBefore = true;
    }
}

// A separator found on page `row`: one that goes starts the next page's document, one that
// stays starts its own. Returns the row that starts the separator's document, -1 when a
// deleted separator is the last page.
int markSeparator(QList<BatchPage>& pages, int row, bool remove, QList<int>& removal)
{
    if (!remove) {
        if (row > 0) pages[row].splitBefore = true;
        return row;
    }
    removal.append(row);
    if (row + 1 >= pages.size()) return -1;
    pages[row + 1].splitBefore = true;
    return row + 1;
}

// Sets the progress to page `row` of `count` with `label` filled, lets the window breathe and
// tells whether the user cancelled.
bool progressCancelled(QProgressDialog& progress, const QString& label, int row, int count)
{
    progress.setValue(row);
    progress.setLabelText(label.arg(row + 1).arg(count));
    QCoreApplication::processEvents();
    return progress.wasCanceled();
}

}  // namespace

void MainWindow::onOpenSplitBatchDialog()
{
    if (busy) return;
    if (batch->pages().size() < 2) {
        MessagePrompt notice;
        notice.parent = this;
        notice.title = QStringLiteral("Split Batch into Documents");
        notice.text = QStringLiteral(
            "Load or scan at least 2 pages in the batch queue to configure multi-document "
            "splitting.");
        prompts().ask(notice);
        return;
    }
    SplitBatchDialog dialog(static_cast<int>(batch->pages().size()), batch->documentCount(),
                            batch->splitPrefix(), this);
    // The dialog ran an event loop: the batch may have changed or a long operation started.
    if (prompts().runDialog(dialog) != QDialog::Accepted || busy || batch->pages().size() < 2)
        return;
    busy = true;
    const auto endRun = qScopeGuard([this] { busy = false; });

    const SplitRule rule = dialog.rule();
    const SplitMarkSnapshot saved =
        batch->clearSplitMarks(sanitizeStem(rule.stemPrefix, QStringLiteral("Doc")));
    if (rule.mode == 4) {
        refreshAllThumbnailIcons();
        refreshThumbnailCaptions();
        updateBatchControls();
        invalidateSearchResults();
        showStatusMessage(
            statusBar(),
            QStringLiteral("Cleared all batch document split markers (1 combined document)."),
            3500);
        return;
    }

    QList<int> removal;
    bool finished = true;
    switch (rule.mode) {
        case 0:
            markEveryNPages(batch->pages(), rule.pagesPerDocument);
            break;
        case 1:
            markBlankSeparators(batch->pages(), rule.removeBlankSeparators, removal);
            break;
        case 2:
            finished = markHeaderSeparators(rule, removal);
            break;
        case 3:
            finished = markBarcodeSeparators(rule, removal);
            break;
        default:
            break;
    }
    if (!finished) {
        restoreSplitMarkers(saved);
        return;
    }

    // The separators were marked while every row was still in place; deleting from the end
    // keeps the rows still to delete valid. A deleted page that started a document hands its
    // start, and a name the next page lacks, to that page.
    {
        const QSignalBlocker blocker(thumbnailList);
        for (auto row = removal.crbegin(); row != removal.crend(); ++row) batch->removePage(*row);
    }
    settleAfterPageRemoval(batch->currentIndex(), false);
    // The open results were found in the old documents, whether or not pages went.
    invalidateSearchResults();
    showStatusMessage(statusBar(),
                      QStringLiteral("Auto-Split complete: batch divided into %1 separate "
                                     "document(s). Open Export Studio to save all files.")
                          .arg(batch->documentCount()),
                      5500);
}

// The separator passes of the auto-split: they set document starts (and, for barcodes,
// stems) on pages whose starts were cleared and append the separator pages to `removal`
// (ascending) when the rule deletes them. Both show a progress dialog (the keyword pass
// only with a keyword) and return false when it was cancelled.
bool MainWindow::markHeaderSeparators(const SplitRule& rule, QList<int>& removal)
{
    const QString keyword = rule.headerKeyword.trimmed();
    const int count = static_cast<int>(batch->pages().size());
    // Without a keyword only the separator-sheet flags count, which is quick: no progress.
    std::unique_ptr<QProgressDialog> progress;
    if (!keyword.isEmpty())
        progress.reset(makeThemedProgressDialog(
            QStringLiteral("Scanning Header Keywords & Patch Codes"),
            QStringLiteral("Inspecting batch headers for separator sheets..."), count, this));
    for (int row = 0; row < batch->pages().size(); ++row) {
        if (progress &&
            progressCancelled(*progress, QStringLiteral("Checking Page %1 of %2..."), row, count))
            return false;
        const bool separator =
            batch->pages()[row].hasPatchHeader ||
            (!keyword.isEmpty() && pageHeaderText(row).contains(keyword, Qt::CaseInsensitive));
        if (separator) markSeparator(batch->pages(), row, rule.removePatchSheets, removal);
    }
    if (progress) progress->setValue(count);
    return true;
}

bool MainWindow::markBarcodeSeparators(const SplitRule& rule, QList<int>& removal)
{
    const int count = static_cast<int>(batch->pages().size());
    const std::unique_ptr<QProgressDialog> progress(makeThemedProgressDialog(
        QStringLiteral("Scanning 1D Barcodes (Code 128 / Code 39)"),
        QStringLiteral("Decoding separator barcodes across batch pages..."), count, this));
    const QString prefix = rule.barcodePrefix.trimmed();
    for (int row = 0; row < batch->pages().size(); ++row) {
        if (progressCancelled(*progress, QStringLiteral("Decoding Page %1 of %2..."), row, count))
            return false;
        const QString name = pageBarcodeName(row, prefix);
        if (!name.isEmpty()) {
            const int start = markSeparator(batch->pages(), row, rule.removeBarcodeSheets, removal);
            if (rule.nameFromBarcode && start >= 0) batch->pages()[start].customDocName = name;
        }
        // Every page is loaded in turn: keep the batch within its resident limit.
        batch->evictResident(batch->currentIndex());
    }
    progress->setValue(count);
    return true;
}

// The words of page `index` in the top 35 % of the page, joined with spaces; OCR runs
// first when the page has none that is valid. Empty for a page without words.
QString MainWindow::pageHeaderText(int index)
{
    ensurePageOcr(index);
    // The recognition waited in an event loop; the batch is held by `busy`, but a page
    // that is gone has no header.
    if (index < 0 || index >= batch->pages().size()) return QString();
    const BatchPage& page = batch->pages()[index];
    const long band = std::max(1, static_cast<int>(page.pageHeight * 0.35));
    QStringList words;
    for (const OcrWordBox& word : page.ocrWords)
        if (std::lround(word.y) <= band) words.append(word.text);
    return words.join(QLatin1Char(' '));
}

// The first barcode of page `index` (its 1-bit page, else its grey original) that starts
// with `prefix` (any letter case; empty matches all) and cleans to a file-name stem: that
// stem. Empty when there is none or the page cannot be made resident.
QString MainWindow::pageBarcodeName(int index, const QString& prefix)
{
    if (!batch->ensureResident(index)) return QString();
    const BatchPage& page = batch->pages()[index];
    std::vector<TessivoCore::BarcodeResult> codes;
    const std::size_t planeSize = static_cast<std::size_t>(std::max(0, page.pageWidth)) *
                                  static_cast<std::size_t>(std::max(0, page.pageHeight));
    if (planeSize > 0 && page.bitonal.size() >= planeSize)
        codes = TessivoCore::detect_barcodes(page.bitonal.data(), page.pageWidth, page.pageHeight,
                                             page.pageWidth);
    // Thresholding can break thin bars; the grey scan may still hold them.
    if (codes.empty() && !page.original.isNull())
        codes = TessivoCore::detect_barcodes(page.original.constBits(), page.original.width(),
                                             page.original.height(),
                                             static_cast<int>(page.original.bytesPerLine()));
    for (const TessivoCore::BarcodeResult& code : codes) {
        const QString text = QString::fromStdString(code.text).trimmed();
        if (text.isEmpty() || !text.startsWith(prefix, Qt::CaseInsensitive)) continue;
        const QString name =
            QString::fromStdString(TessivoCore::sanitize_document_name(text.toStdString()));
        if (!name.isEmpty()) return name;
    }
    return QString();
}

// Puts back the starts, stems and prefix of `saved` (rows beyond either list keep
// theirs) and reports the cancelled auto-split.
void MainWindow::restoreSplitMarkers(const SplitMarkSnapshot& saved)
{
    batch->restoreSplitMarks(saved);
    batch->evictResident(batch->currentIndex());
    showStatusMessage(statusBar(),
                      QStringLiteral("Auto-Split canceled — kept previous document boundaries."),
                      3500);
}

}  // namespace Tessivo
