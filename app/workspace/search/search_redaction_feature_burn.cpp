// The search and redaction studio's work on the batch: OCR for every page before a search,
// showing hits on the canvas, and burning the chosen hits into the pages for good.

#include "app/workspace/search/search_redaction_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/redaction_rects.h"
#include "app/shell/command_state.h"
#include "app/shell/page_ocr_road.h"
#include "app/shell/tasks/page_edit.h"
#include "app/shell/tasks/page_task.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/shell/window_services.h"
#include "app/workspace/search_redact_dialog.h"

#include <QHash>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

namespace Tessivo {

namespace {

// A finite but absurd engine coordinate must not overflow the int conversion.
constexpr double kPixelLimit = 1 << 30;

// The word's box as whole pixels, at least 1 x 1, rounding half away from zero; false for
// a box an engine reported with a non-finite coordinate (nothing can be said to lie under
// it).
bool wordPixels(const OcrWordBox& word, QRect& out)
{
    if (!std::isfinite(word.x) || !std::isfinite(word.y) || !std::isfinite(word.width) ||
        !std::isfinite(word.height))
        return false;
    const auto pixel = [](float v) {
        return static_cast<int>(std::lround(std::clamp(double(v), -kPixelLimit, kPixelLimit)));
    };
    out = QRect(pixel(word.x), pixel(word.y), std::max(pixel(word.width), 1),
                std::max(pixel(word.height), 1));
    return true;
}

// The words of `words` that no rectangle of `burned` touches.
QList<OcrWordBox> wordsOutside(const QList<OcrWordBox>& words, const QList<QRect>& burned)
{
    QList<OcrWordBox> kept;
    for (const OcrWordBox& word : words) {
        QRect box;
        const bool covered =
            wordPixels(word, box) && std::any_of(burned.begin(), burned.end(),
                                                 [&](const QRect& r) { return r.intersects(box); });
        if (!covered) kept.append(word);
    }
    return kept;
}

QString joinedText(const QList<OcrWordBox>& words)
{
    QStringList texts;
    texts.reserve(words.size());
    for (const OcrWordBox& word : words) texts.append(word.text);
    return texts.join(QChar(u' '));
}

}  // namespace

void SearchRedactionFeature::indexBatchOcr(QWidget* parent, std::function<void(bool complete)> done)
{
    if (!window.commandState().idle()) {
        done(false);
        return;
    }
    const PageBatch& batch = window.pageBatch();
    QList<int> rows;
    for (int row = 0; row < batch.size(); ++row)
        if (!batch.page(row).ocrValid) rows.append(row);
    if (rows.isEmpty()) {
        done(true);
        return;
    }

    const int missing = static_cast<int>(rows.size());
    std::shared_ptr<QProgressDialog> progress(makeThemedProgressDialog(
        QStringLiteral("Indexing Batch OCR"),
        QStringLiteral("Running Windows Neural OCR across unindexed pages..."), missing,
        parent ? parent : window.dialogParent()));
    const auto beforeRow = [&batch, progress](int row, int step) {
        if (progress->wasCanceled() || row < 0) return false;
        showProgressQuietly(
            *progress,
            QStringLiteral("Recognizing OCR on Page %1 of %2...").arg(row + 1).arg(batch.size()),
            step);
        return true;
    };
    window.pageOcr().recognisePages(rows, beforeRow,
                                    [progress, done = std::move(done)](bool complete) {
                                        progress->close();
                                        done(complete);
                                    });
    PageTask& task = window.windowTask();
    if (task.running())
        QObject::connect(progress.get(), &QProgressDialog::canceled, &task, &PageTask::cancel);
}

void SearchRedactionFeature::showSearchMatches(int page, const QList<QRect>& rects,
                                               const QRect& focused)
{
    const PageBatch& batch = window.pageBatch();
    if (!window.commandState().idle() || page < 0 || page >= batch.size()) return;
    DocumentViewer* const viewer = window.pageViewer();
    if (page != batch.currentIndex()) {
        window.goToPage(page);
        if (viewer) viewer->zoomToFit();
    }
    if (viewer) viewer->setSearchHighlights(rects, focused);
}

void SearchRedactionFeature::redactRegions(
    const QMap<int, QList<QRect>>& rectsByPage,
    std::function<void(int pagesChanged, const QList<int>& burnedPages)> done)
{
    if (!window.commandState().idle()) {
        done(-1, {});
        return;
    }
    PageBatch& batch = window.pageBatch();
    PageTask& task = window.windowTask();
    // What each page burns, by swap id: the task's edit sees a copy of the page, not its row.
    QList<int> rows;
    auto burnedById = std::make_shared<QHash<qint64, QList<QRect>>>();
    auto rowOfId = std::make_shared<QHash<qint64, int>>();
    for (auto entry = rectsByPage.cbegin(); entry != rectsByPage.cend(); ++entry) {
        const int row = entry.key();
        if (row < 0 || row >= batch.size()) continue;
        const BatchPage& page = batch.page(row);
        const QRect bounds(0, 0, page.pageWidth, page.pageHeight);
        QList<QRect> burned;
        for (const QRect& rect : *entry) {
            const QRect grown = rect.adjusted(-2, -2, 2, 2).intersected(bounds);
            if (grown.width() >= 2 && grown.height() >= 2) burned.append(grown);
        }
        // A page that would not change takes no undo step, which would push a real one out
        // of the page's 15.
        if (burned.isEmpty()) continue;
        rows.append(row);
        burnedById->insert(page.swapId, burned);
        rowOfId->insert(page.swapId, row);
    }

    // The studio keeps the rows it did not burn (it removes the burnt ones itself), so the
    // page changes must not drop its results as other edits do.
    SearchRedactDialog* const shown = std::exchange(studio, nullptr);
    auto regions = std::make_shared<int>(0);
    auto burnedRows = std::make_shared<QList<int>>();
    std::shared_ptr<QProgressDialog> progress;
    if (!rows.isEmpty())
        progress.reset(makeThemedProgressDialog(
            QStringLiteral("Burning Redactions"), QStringLiteral("Burning permanent redactions..."),
            static_cast<int>(rows.size()), window.dialogParent()));
    const auto end = [this, &batch, &task, shown, regions, burnedRows, done,
                      progress](int pagesChanged) {
        if (progress) {
            // Closing counts as a cancel: it must not reach the window's next task.
            task.disconnect(progress.get());
            progress->disconnect(&task);
            progress->close();
        }
        studio = shown;
        if (DocumentViewer* viewer = window.pageViewer()) viewer->clearHighlights();
        window.refreshThumbnailCaptions();
        window.updateUndoAction();
        if (*regions > 0) {
            batch.checkpoint();
            window.showStatus(QStringLiteral("Permanently redacted %1 region(s) across %2 "
                                             "page(s) and stripped underlying OCR text.")
                                  .arg(*regions)
                                  .arg(pagesChanged),
                              5000);
        }
        done(pagesChanged, *burnedRows);
    };
    if (rows.isEmpty()) {
        end(0);
        return;
    }

    PageEditRun run;
    run.shape = PageEditShape::LongRun;
    run.edit = [burnedById, rowOfId, regions, burnedRows](const BatchPage& page) {
        const QList<QRect> burned = burnedById->value(page.swapId);
        if (burned.isEmpty() || page.original.isNull()) return PageEditResult{};
        PageEditResult result{page.original.copy(), page.redactionRects + burned};
        burnRectsIntoImage(result.image, burned);
        // The boxes are the page's only change: its planes take them as burnt marks.
        result.marks = [burned](std::uint8_t* plane, int width, int height) {
            for (const QRect& rect : burned) {
                const QRect box = rect & QRect(0, 0, width, height);
                for (int y = box.top(); y <= box.bottom(); ++y)
                    std::fill_n(plane + static_cast<size_t>(y) * width + box.left(), box.width(),
                                std::uint8_t(0));
            }
        };
        // The text layer keeps only what is still visible; the words kept are the OCR of the
        // page as it now is, so it needs no new recognition.
        result.settle = [burned, regions, burnedRows, row = rowOfId->value(page.swapId),
                         kept = wordsOutside(page.ocrWords, burned)](BatchPage& changed) {
            changed.hasBeenRedacted = true;
            changed.ocrWords = kept;
            changed.ocrText = joinedText(kept);
            changed.ocrValid = true;
            *regions += static_cast<int>(burned.size());
            burnedRows->append(row);
        };
        return result;
    };
    run.done = end;
    if (!window.startPageEditTask(rows, run)) {
        progress->close();
        studio = shown;
        done(-1, {});
        return;
    }
    // A cancel takes effect between pages: the pages burned so far stay burned.
    QObject::connect(progress.get(), &QProgressDialog::canceled, &task, &PageTask::cancel);
    QObject::connect(&task, &PageTask::progressed, progress.get(),
                     [&task, dialog = progress.get()](int value) {
                         if (dialog->wasCanceled())
                             task.cancel();
                         else
                             dialog->setValue(value);
                     });
}

}  // namespace Tessivo
