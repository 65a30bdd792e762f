// The auto-split: its command, the rules that mark the batch at once, the keyword and
// barcode passes that read the pages on the window's task, and the end of a split, finished
// or cancelled.

#include "app/workspace/split/auto_split_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/split_document.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/page_ocr_road.h"
#include "app/shell/prompts.h"
#include "app/shell/tasks/page_task.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/shell/window_services.h"
#include "app/workspace/split_batch_dialog.h"
#include "core/analysis/pii/pii_category.h"
#include "core/pipeline/qt/separator_barcode.h"

#include <QProgressDialog>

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
void markEveryNPages(PageBatch& batch, int pagesPerDocument)
{
    const int step = std::max(1, pagesPerDocument);
    for (int row = step; row < batch.size(); row += step) batch.markDocumentStart(row);
}

// The page after each blank page starts a document, so a kept blank page ends the document
// before it.
void markBlankSeparators(PageBatch& batch, bool remove, QList<int>& removal)
{
    for (int row = 0; row < batch.size(); ++row) {
        if (!batch.page(row).isBlankCandidate) continue;
        if (remove) removal.append(row);
        if (row + 1 < batch.size()) batch.markDocumentStart(row + 1);
    }
}

// A separator found on page `row`: one that goes starts the next page's document, one that
// stays starts its own. Returns the row that starts the separator's document, -1 when a
// deleted separator is the last page.
int markSeparator(PageBatch& batch, int row, bool remove, QList<int>& removal)
{
    if (!remove) {
        if (row > 0) batch.markDocumentStart(row);
        return row;
    }
    removal.append(row);
    if (row + 1 >= batch.size()) return -1;
    batch.markDocumentStart(row + 1);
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

AutoSplitFeature::AutoSplitFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::SplitBatchDialog, [this] { openSplitDialog(); });
}

void AutoSplitFeature::openSplitDialog()
{
    if (!window.commandState().idle()) return;
    PageBatch& batch = window.pageBatch();
    if (batch.size() < 2) {
        showMessage(window.dialogParent(), QMessageBox::Information,
                    QStringLiteral("Split Batch into Documents"),
                    QStringLiteral("Load or scan at least 2 pages in the batch queue to configure "
                                   "multi-document splitting."));
        return;
    }
    SplitBatchDialog dialog(batch.size(), batch.documentCount(), batch.splitPrefix(),
                            window.dialogParent());
    // The dialog ran an event loop: the batch may have changed or a long operation started.
    if (prompts().runDialog(dialog) != QDialog::Accepted || !window.commandState().idle() ||
        batch.size() < 2)
        return;
    const SplitRule rule = dialog.rule();
    const SplitMarkSnapshot saved =
        batch.clearSplitMarks(sanitizeStem(rule.stemPrefix, QStringLiteral("Doc")));
    if (rule.mode == 4) {
        window.refreshAllThumbnailIcons();
        window.refreshThumbnailCaptions();
        window.updateBatchControls();
        window.invalidateSearchResults();
        window.showStatus(
            QStringLiteral("Cleared all batch document split markers (1 combined document)."),
            3500);
        return;
    }

    // The keyword and barcode passes read their pages on the window's task and end later.
    const PassEnd settle = [this, saved](bool finished, const QList<int>& removal) {
        if (finished)
            finish(removal);
        else
            restoreMarkers(saved);
    };
    QList<int> removal;
    switch (rule.mode) {
        case 0:
            markEveryNPages(batch, rule.pagesPerDocument);
            break;
        case 1:
            markBlankSeparators(batch, rule.removeBlankSeparators, removal);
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
    finish(removal);
}

void AutoSplitFeature::finish(const QList<int>& removal)
{
    // The separators were marked while every row was still in place; deleting from the end
    // keeps the rows still to delete valid. A deleted page that started a document hands its
    // start, and a name the next page lacks, to that page.
    window.removePages(removal);
    // The open results were found in the old documents, whether or not pages went.
    window.invalidateSearchResults();
    window.showStatus(QStringLiteral("Auto-Split complete: batch divided into %1 separate "
                                     "document(s). Open Export Studio to save all files.")
                          .arg(window.pageBatch().documentCount()),
                      5500);
}

void AutoSplitFeature::markHeaderSeparators(const SplitRule& rule, const PassEnd& done)
{
    PageBatch& batch = window.pageBatch();
    const QString keyword = rule.headerKeyword.trimmed();
    const auto mark = [&batch, keyword, removeSheets = rule.removePatchSheets, done](bool read) {
        if (!read) {
            done(false, {});
            return;
        }
        QList<int> removal;
        for (int row = 0; row < batch.size(); ++row) {
            const BatchPage& page = batch.page(row);
            if (page.hasPatchHeader ||
                (!keyword.isEmpty() && headerText(page).contains(keyword, Qt::CaseInsensitive)))
                markSeparator(batch, row, removeSheets, removal);
        }
        done(true, removal);
    };
    QList<int> unread;
    for (int row = 0; row < batch.size() && !keyword.isEmpty(); ++row) {
        if (!batch.page(row).hasPatchHeader && !batch.page(row).ocrValid) unread.append(row);
    }
    if (unread.isEmpty()) {
        mark(true);
        return;
    }
    const int count = batch.size();
    const std::shared_ptr<QProgressDialog> progress(
        makeThemedProgressDialog(QStringLiteral("Scanning Header Keywords & Patch Codes"),
                                 QStringLiteral("Inspecting batch headers for separator sheets..."),
                                 count, window.dialogParent()));
    const auto beforeRow = [progress, count](int row, int) {
        if (progress->wasCanceled()) return false;
        showProgressQuietly(
            *progress, QStringLiteral("Checking Page %1 of %2...").arg(row + 1).arg(count), row);
        return true;
    };
    window.pageOcr().recognisePages(unread, beforeRow, [progress, mark](bool complete) {
        const bool cancelled = progress->wasCanceled();
        progress->close();
        mark(complete && !cancelled);
    });
}

void AutoSplitFeature::markBarcodeSeparators(const SplitRule& rule, const PassEnd& done)
{
    PageBatch& batch = window.pageBatch();
    const int count = batch.size();
    const std::shared_ptr<QProgressDialog> progress(makeThemedProgressDialog(
        QStringLiteral("Scanning 1D Barcodes (Code 128 / Code 39)"),
        QStringLiteral("Decoding separator barcodes across batch pages..."), count,
        window.dialogParent()));
    const auto removal = std::make_shared<QList<int>>();
    const auto prepare = [&batch, rule, progress, count, removal](int row) -> PageTask::Work {
        // After a Cancel the steps left are skipped; the end sees the Cancel.
        if (progress->wasCanceled()) return {};
        showProgressQuietly(
            *progress, QStringLiteral("Decoding Page %1 of %2...").arg(row + 1).arg(count), row);
        if (!batch.ensureResident(row)) return {};
        BarcodePlanes planes = barcodePlanesOf(batch.page(row));
        // Every page is loaded in turn: keep the batch within its resident limit.
        batch.evictResident(batch.currentIndex());
        return [&batch, rule, row, removal, planes = std::move(planes)]() -> PageTask::Updater {
            // A value holding personal data still separates but names nothing: document names
            // reach file names and titles.
            const SeparatorBarcode separator =
                findSeparatorBarcode(planes.bitonal, planes.width, planes.height, planes.original,
                                     rule.barcodePrefix.trimmed(), TessivoCore::kAllPiiCategories);
            if (!separator.found) return {};
            return [&batch, rule, row, removal, name = separator.value] {
                const int start = markSeparator(batch, row, rule.removeBarcodeSheets, *removal);
                if (rule.nameFromBarcode && start >= 0 && !name.isEmpty())
                    batch.markDocumentStart(start, name);
            };
        };
    };
    const auto finish = [this, &batch, progress, removal, done](bool cancelled) {
        // A Cancel pressed while the last page was read counts too.
        cancelled = cancelled || progress->wasCanceled();
        progress->close();
        batch.evictResident(batch.currentIndex());
        window.commandState().end();
        done(!cancelled, cancelled ? QList<int>() : *removal);
    };
    if (!window.commandState().idle() || !window.windowTask().start(count, prepare, finish)) {
        done(false, {});
        return;
    }
    window.commandState().begin();
}

void AutoSplitFeature::restoreMarkers(const SplitMarkSnapshot& saved)
{
    PageBatch& batch = window.pageBatch();
    batch.restoreSplitMarks(saved);
    batch.evictResident(batch.currentIndex());
    window.showStatus(QStringLiteral("Auto-Split canceled — kept previous document boundaries."),
                      3500);
}

}  // namespace Tessivo
