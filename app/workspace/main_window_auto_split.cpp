// MainWindow's auto-split: one rule of the split dialog sets the document starts and stems of
// the whole batch, and the separator rules may delete their separator pages. The keyword
// and barcode passes read the pages on the window's task and can be cancelled; the batch
// then keeps its earlier starts and names.

#include "app/workspace/main_window_auto_split.h"

#include "app/shell/batch/split_document.h"
#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/main_window.h"
#include "app/shell/prompts.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/workspace/split_batch_dialog.h"
#include "core/analysis/pii/pii_category.h"
#include "core/pipeline/qt/separator_barcode.h"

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

}  // namespace

void MainWindow::onOpenSplitBatchDialog()
{
    if (!runState->idle()) return;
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
    if (prompts().runDialog(dialog) != QDialog::Accepted || !runState->idle() ||
        batch->pages().size() < 2)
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
    const MainWindowAutoSplit split(*this);
    const MainWindowAutoSplit::PassEnd settle = [split, saved](bool finished,
                                                               const QList<int>& removal) {
        if (finished)
            split.finish(removal);
        else
            split.restoreMarkers(saved);
    };
    QList<int> removal;
    switch (rule.mode) {
        case 0:
            markEveryNPages(batch->mutablePages(), rule.pagesPerDocument);
            break;
        case 1:
            markBlankSeparators(batch->mutablePages(), rule.removeBlankSeparators, removal);
            break;
        case 2:
            split.markHeaderSeparators(rule, settle);
            return;
        case 3:
            split.markBarcodeSeparators(rule, settle);
            return;
        default:
            break;
    }
    split.finish(removal);
}

void MainWindowAutoSplit::finish(const QList<int>& removal) const
{
    // The separators were marked while every row was still in place; deleting from the end
    // keeps the rows still to delete valid. A deleted page that started a document hands its
    // start, and a name the next page lacks, to that page.
    {
        const QSignalBlocker blocker(window.thumbnailList);
        for (auto row = removal.crbegin(); row != removal.crend(); ++row)
            window.batch->removePage(*row);
    }
    window.settleAfterPageRemoval(window.batch->currentIndex(), false);
    // The open results were found in the old documents, whether or not pages went.
    window.invalidateSearchResults();
    showStatusMessage(window.statusBar(),
                      QStringLiteral("Auto-Split complete: batch divided into %1 separate "
                                     "document(s). Open Export Studio to save all files.")
                          .arg(window.batch->documentCount()),
                      5500);
}

void MainWindowAutoSplit::markHeaderSeparators(const SplitRule& rule, const PassEnd& done) const
{
    const QString keyword = rule.headerKeyword.trimmed();
    const auto mark = [*this, keyword, removeSheets = rule.removePatchSheets, done](bool read) {
        if (!read) {
            done(false, {});
            return;
        }
        QList<int> removal;
        for (int row = 0; row < window.batch->pages().size(); ++row) {
            const BatchPage& page = window.batch->pages()[row];
            if (page.hasPatchHeader ||
                (!keyword.isEmpty() && headerText(page).contains(keyword, Qt::CaseInsensitive)))
                markSeparator(window.batch->mutablePages(), row, removeSheets, removal);
        }
        done(true, removal);
    };
    QList<int> unread;
    for (int row = 0; row < window.batch->pages().size() && !keyword.isEmpty(); ++row) {
        if (!window.batch->pages()[row].hasPatchHeader && !window.batch->pages()[row].ocrValid)
            unread.append(row);
    }
    if (unread.isEmpty()) {
        mark(true);
        return;
    }
    const int count = static_cast<int>(window.batch->pages().size());
    const std::shared_ptr<QProgressDialog> progress(makeThemedProgressDialog(
        QStringLiteral("Scanning Header Keywords & Patch Codes"),
        QStringLiteral("Inspecting batch headers for separator sheets..."), count, &window));
    const auto beforeRow = [progress, count](int row, int) {
        if (progress->wasCanceled()) return false;
        showProgressQuietly(
            *progress, QStringLiteral("Checking Page %1 of %2...").arg(row + 1).arg(count), row);
        return true;
    };
    window.recognisePages(unread, beforeRow, [progress, mark](bool complete) {
        const bool cancelled = progress->wasCanceled();
        progress->close();
        mark(complete && !cancelled);
    });
}

void MainWindowAutoSplit::markBarcodeSeparators(const SplitRule& rule, const PassEnd& done) const
{
    const int count = static_cast<int>(window.batch->pages().size());
    const std::shared_ptr<QProgressDialog> progress(makeThemedProgressDialog(
        QStringLiteral("Scanning 1D Barcodes (Code 128 / Code 39)"),
        QStringLiteral("Decoding separator barcodes across batch pages..."), count, &window));
    const auto removal = std::make_shared<QList<int>>();
    const auto prepare = [*this, rule, progress, count, removal](int row) -> PageTask::Work {
        // After a Cancel the steps left are skipped; the end sees the Cancel.
        if (progress->wasCanceled()) return {};
        showProgressQuietly(
            *progress, QStringLiteral("Decoding Page %1 of %2...").arg(row + 1).arg(count), row);
        if (!window.batch->ensureResident(row)) return {};
        BarcodePlanes planes = barcodePlanesOf(window.batch->pages()[row]);
        // Every page is loaded in turn: keep the batch within its resident limit.
        window.batch->evictResident(window.batch->currentIndex());
        return [*this, rule, row, removal, planes = std::move(planes)]() -> PageTask::Updater {
            // A value holding personal data still separates but names nothing: document names
            // reach file names and titles.
            const SeparatorBarcode separator =
                findSeparatorBarcode(planes.bitonal, planes.width, planes.height, planes.original,
                                     rule.barcodePrefix.trimmed(), TessivoCore::kAllPiiCategories);
            if (!separator.found) return {};
            return [*this, rule, row, removal, name = separator.value] {
                const int start = markSeparator(window.batch->mutablePages(), row,
                                                rule.removeBarcodeSheets, *removal);
                if (rule.nameFromBarcode && start >= 0 && !name.isEmpty())
                    window.batch->mutablePages()[start].customDocName = name;
            };
        };
    };
    const auto finish = [*this, progress, removal, done](bool cancelled) {
        // A Cancel pressed while the last page was read counts too.
        cancelled = cancelled || progress->wasCanceled();
        progress->close();
        window.batch->evictResident(window.batch->currentIndex());
        window.runState->end();
        done(!cancelled, cancelled ? QList<int>() : *removal);
    };
    if (!window.runState->idle() || !window.longTask->start(count, prepare, finish)) {
        done(false, {});
        return;
    }
    window.runState->begin();
}

void MainWindowAutoSplit::restoreMarkers(const SplitMarkSnapshot& saved) const
{
    window.batch->restoreSplitMarks(saved);
    window.batch->evictResident(window.batch->currentIndex());
    showStatusMessage(window.statusBar(),
                      QStringLiteral("Auto-Split canceled — kept previous document boundaries."),
                      3500);
}

}  // namespace Tessivo
