// MainWindow's auto-split: one rule of the split dialog sets the document starts and stems of
// the whole batch, and the separator rules may delete their separator pages. The keyword
// and barcode passes read the pages on the window's task and can be cancelled; the batch
// then keeps its earlier starts and names.

#include "app/shell/main_window.h"

#include "app/shell/batch/split_document.h"
#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/prompts.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/workspace/split_batch_dialog.h"
#include "core/analysis/barcode/barcode_detector.h"
#include "core/analysis/barcode/document_name.h"

#include <QProgressDialog>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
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

// The words of `page` in the top 35 % of the page, joined with spaces.
QString headerText(const BatchPage& page)
{
    const long band = std::max(1, static_cast<int>(page.pageHeight * 0.35));
    QStringList words;
    for (const OcrWordBox& word : page.ocrWords)
        if (std::lround(word.y) <= band) words.append(word.text);
    return words.join(QLatin1Char(' '));
}

// What the barcode pass reads of one page, copied on the GUI thread.
struct BarcodePlanes {
    std::vector<std::uint8_t> bitonal;  // 0 black, 255 white, rows packed
    int width = 0;
    int height = 0;
    QImage original;  // Grayscale8
};

BarcodePlanes barcodePlanesOf(const BatchPage& page)
{
    BarcodePlanes planes;
    const std::size_t planeSize = static_cast<std::size_t>(std::max(0, page.pageWidth)) *
                                  static_cast<std::size_t>(std::max(0, page.pageHeight));
    if (planeSize > 0 && page.bitonal.size() >= planeSize) {
        planes.bitonal.assign(page.bitonal.begin(),
                              page.bitonal.begin() + static_cast<std::ptrdiff_t>(planeSize));
        planes.width = page.pageWidth;
        planes.height = page.pageHeight;
    }
    planes.original = page.original;
    return planes;
}

// The first barcode of `planes` (the 1-bit page, else the grey original) that starts with
// `prefix` (any letter case; empty matches all) and cleans to a file-name stem: that stem.
// Empty when there is none. Any thread.
QString barcodeDocumentName(const BarcodePlanes& planes, const QString& prefix)
{
    std::vector<TessivoCore::BarcodeResult> codes;
    if (!planes.bitonal.empty())
        codes = TessivoCore::detect_barcodes(planes.bitonal.data(), planes.width, planes.height,
                                             planes.width);
    // Thresholding can break thin bars; the grey scan may still hold them.
    if (codes.empty() && !planes.original.isNull())
        codes = TessivoCore::detect_barcodes(planes.original.constBits(), planes.original.width(),
                                             planes.original.height(),
                                             static_cast<int>(planes.original.bytesPerLine()));
    for (const TessivoCore::BarcodeResult& code : codes) {
        const QString text = QString::fromStdString(code.text).trimmed();
        if (text.isEmpty() || !text.startsWith(prefix, Qt::CaseInsensitive)) continue;
        const QString name =
            QString::fromStdString(TessivoCore::sanitize_document_name(text.toStdString()));
        if (!name.isEmpty()) return name;
    }
    return QString();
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

    // The keyword and barcode passes read their pages on the window's task and end later.
    const SplitPassEnd settle = [this, saved](bool finished, const QList<int>& removal) {
        if (finished)
            finishAutoSplit(removal);
        else
            restoreSplitMarkers(saved);
    };
    QList<int> removal;
    switch (rule.mode) {
        case 0:
            markEveryNPages(batch->pages(), rule.pagesPerDocument);
            break;
        case 1:
            markBlankSeparators(batch->pages(), rule.removeBlankSeparators, removal);
            break;
        case 2:
            markHeaderSeparators(rule, settle);
            return;
        case 3:
            markBarcodeSeparators(rule, settle);
            return;
        default:
            break;
    }
    finishAutoSplit(removal);
}

// The end of an auto-split whose marks are set: the separator pages of `removal` (ascending)
// are deleted and the split reported.
void MainWindow::finishAutoSplit(const QList<int>& removal)
{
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

// The separator passes of the auto-split: on pages whose starts were cleared they set
// document starts (and, for barcodes, stems) and collect the separator pages the rule
// deletes, ascending, then call `done`(true, those rows). Busy meanwhile; the pages are read
// on the window's task under a cancellable progress dialog, and a cancel (or a closed
// window) ends in `done`(false, {}) with the marks half set.
//
// The keyword pass: a page that looks like a separator sheet, or whose header band holds the
// keyword (any letter case), is a separator. Pages without valid OCR are recognised first and
// keep their OCR after a cancel; without a keyword only the separator-sheet flags count, at
// once.
void MainWindow::markHeaderSeparators(const SplitRule& rule, const SplitPassEnd& done)
{
    const QString keyword = rule.headerKeyword.trimmed();
    const auto mark = [this, keyword, removeSheets = rule.removePatchSheets, done](bool read) {
        if (!read) {
            done(false, {});
            return;
        }
        QList<int> removal;
        for (int row = 0; row < batch->pages().size(); ++row) {
            const BatchPage& page = batch->pages()[row];
            if (page.hasPatchHeader ||
                (!keyword.isEmpty() && headerText(page).contains(keyword, Qt::CaseInsensitive)))
                markSeparator(batch->pages(), row, removeSheets, removal);
        }
        done(true, removal);
    };
    QList<int> unread;
    for (int row = 0; row < batch->pages().size() && !keyword.isEmpty(); ++row) {
        if (!batch->pages()[row].hasPatchHeader && !batch->pages()[row].ocrValid)
            unread.append(row);
    }
    if (unread.isEmpty()) {
        mark(true);
        return;
    }
    const int count = static_cast<int>(batch->pages().size());
    const std::shared_ptr<QProgressDialog> progress(makeThemedProgressDialog(
        QStringLiteral("Scanning Header Keywords & Patch Codes"),
        QStringLiteral("Inspecting batch headers for separator sheets..."), count, this));
    const auto beforeRow = [progress, count](int row, int) {
        if (progress->wasCanceled()) return false;
        showProgressQuietly(
            *progress, QStringLiteral("Checking Page %1 of %2...").arg(row + 1).arg(count), row);
        return true;
    };
    recognisePages(unread, beforeRow, [progress, mark](bool complete) {
        const bool cancelled = progress->wasCanceled();
        progress->close();
        mark(complete && !cancelled);
    });
}

// The barcode pass: a page with a barcode that starts with the rule's prefix is a separator,
// and the document it starts may take the barcode's text as its stem.
void MainWindow::markBarcodeSeparators(const SplitRule& rule, const SplitPassEnd& done)
{
    const int count = static_cast<int>(batch->pages().size());
    const std::shared_ptr<QProgressDialog> progress(makeThemedProgressDialog(
        QStringLiteral("Scanning 1D Barcodes (Code 128 / Code 39)"),
        QStringLiteral("Decoding separator barcodes across batch pages..."), count, this));
    const auto removal = std::make_shared<QList<int>>();
    const auto prepare = [this, rule, progress, count, removal](int row) -> PageTask::Work {
        // After a Cancel the steps left are skipped; the end sees the Cancel.
        if (progress->wasCanceled()) return {};
        showProgressQuietly(
            *progress, QStringLiteral("Decoding Page %1 of %2...").arg(row + 1).arg(count), row);
        if (!batch->ensureResident(row)) return {};
        BarcodePlanes planes = barcodePlanesOf(batch->pages()[row]);
        // Every page is loaded in turn: keep the batch within its resident limit.
        batch->evictResident(batch->currentIndex());
        return [this, rule, row, removal, planes = std::move(planes)]() -> PageTask::Updater {
            const QString name = barcodeDocumentName(planes, rule.barcodePrefix.trimmed());
            if (name.isEmpty()) return {};
            return [this, rule, row, removal, name] {
                const int start =
                    markSeparator(batch->pages(), row, rule.removeBarcodeSheets, *removal);
                if (rule.nameFromBarcode && start >= 0) batch->pages()[start].customDocName = name;
            };
        };
    };
    const auto finish = [this, progress, removal, done](bool cancelled) {
        // A Cancel pressed while the last page was read counts too.
        cancelled = cancelled || progress->wasCanceled();
        progress->close();
        batch->evictResident(batch->currentIndex());
        busy = false;
        done(!cancelled, cancelled ? QList<int>() : *removal);
    };
    if (busy || !longTask->start(count, prepare, finish)) {
        done(false, {});
        return;
    }
    busy = true;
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
