// MainWindow's autosave and crash recovery: the recovery manifest of the running batch, the
// offer to resume a crashed batch at start and the rebuild of a batch from its session.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/page_geometry_steps.h"
#include "app/shell/prompts.h"
#include "app/shell/redaction_rects.h"
#include "app/shell/translation/widget_retranslation.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/cleanup/despeckle.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"

#include <QSet>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace Tessivo {

namespace {

RecoverablePage recoverablePageOf(const BatchPage& page)
{
    RecoverablePage entry;
    entry.swapId = page.swapId;
    entry.sourceName = page.sourceName;
    entry.sourceStem = page.sourceStem;
    entry.pageWidth = page.pageWidth;
    entry.pageHeight = page.pageHeight;
    entry.tLight = page.tLight;
    entry.tMedium = page.tMedium;
    entry.tDark = page.tDark;
    entry.isBlankCandidate = page.isBlankCandidate;
    entry.hasPatchHeader = page.hasPatchHeader;
    entry.splitBefore = page.splitBefore;
    entry.customDocName = page.customDocName;
    entry.styleIndex = page.styleIndex;
    entry.strokeIndex = page.strokeIndex;
    entry.despeckleIndex = page.despeckleIndex;
    entry.currentThreshold = page.currentThreshold;
    entry.dpi = page.dpi;
    entry.redactionRects = page.redactionRects;
    entry.hasBeenRedacted = page.hasBeenRedacted || !page.redactionRects.isEmpty();
    entry.scanTurns = page.scanTurns;
    return entry;
}

// Not resident: its images come from the state file or the pristine scan.
BatchPage batchPageOf(const RecoverablePage& entry)
{
    BatchPage page;
    page.resident = false;
    page.dirty = false;
    page.swapId = entry.swapId;
    page.sourceName = entry.sourceName;
    page.sourceStem = entry.sourceStem;
    page.pageWidth = entry.pageWidth;
    page.pageHeight = entry.pageHeight;
    page.tLight = std::clamp(entry.tLight, 0, 255);
    page.tMedium = std::clamp(entry.tMedium, 0, 255);
    page.tDark = std::clamp(entry.tDark, 0, 255);
    page.isBlankCandidate = entry.isBlankCandidate;
    page.hasPatchHeader = entry.hasPatchHeader;
    page.splitBefore = entry.splitBefore;
    page.customDocName = entry.customDocName;
    page.styleIndex = entry.styleIndex;
    page.strokeIndex = entry.strokeIndex;
    page.despeckleIndex = entry.despeckleIndex;
    page.currentThreshold = entry.currentThreshold;
    page.dpi = entry.dpi;
    page.redactionRects = entry.redactionRects;
    page.hasBeenRedacted = entry.hasBeenRedacted || !entry.redactionRects.isEmpty();
    page.scanTurns = entry.scanTurns;
    return page;
}

// The pristine scan turned as the page of `entry` was, when the page is that turned scan:
// its redactions then fall where they were drawn. Null otherwise.
QImage scanAsPage(const QImage& pristine, const RecoverablePage& entry)
{
    if (pristine.isNull() || entry.scanTurns < 0 || entry.scanTurns > 3) return {};
    QImage turned = pristine;
    QList<QRect> none;
    if (entry.scanTurns != 0) turnPage(turned, none, 90 * entry.scanTurns);
    return turned.size() == QSize(entry.pageWidth, entry.pageHeight) ? turned : QImage();
}

// The page as it came in, with its redactions burnt in and binarised with its own settings.
// False when the engine refuses the page.
bool rebuildFromPristine(TessivoCore::Pipeline::Scanner& scanner,
                         const TessivoCore::ScanParameters& parameters, BatchPage& page,
                         const QImage& pristine)
{
    QImage original = pristine.convertToFormat(QImage::Format_Grayscale8);
    burnRectsIntoImage(original, page.redactionRects);
    try {
        page.scanOutput = scanner.scan(grayViewOf(original), page.dpi, parameters);
    } catch (const std::exception&) {
        return false;
    }
    const int width = page.scanOutput.width;
    const int height = page.scanOutput.height;
    if (width != original.width() || height != original.height()) return false;
    page.bitonal = page.scanOutput.to_binary(page.currentThreshold & 0xFF);
    if (page.despeckleIndex >= 1)
        TessivoCore::despeckle_gray(page.bitonal, width, height, page.despeckleIndex);
    burnRectsIntoPlane(page.bitonal.data(), width, height, page.redactionRects);
    page.bitonalImage = imageFromGrayBuffer({page.bitonal, width, height});
    page.original = original;
    page.resident = true;
    page.dirty = true;
    return !page.bitonalImage.isNull();
}

QString sessionTimeText(const QDateTime& savedAtUtc)
{
    return savedAtUtc.isValid()
               ? savedAtUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
               : QStringLiteral("recent session");
}

}  // namespace

void MainWindow::checkpointToSwap()
{
    if (!swapStore) return;
    if (pages.isEmpty()) {
        swapStore->removeRecoveryManifest();
        return;
    }
    QList<RecoverablePage> entries;
    entries.reserve(pages.size());
    for (BatchPage& page : pages) {
        if (page.resident && page.dirty && !page.original.isNull() &&
            swapStore->savePageState(page.swapId, page.original, page.scanOutput.map, page.bitonal))
            page.dirty = false;
        entries.append(recoverablePageOf(page));
    }
    swapStore->writeRecoveryManifest(entries, splitDocPrefix, currentPageIndex);
}

void MainWindow::offerCrashRecovery()
{
    if (!pages.isEmpty() || !swapStore) return;
    const QList<RecoverableSession> sessions =
        PageSwapStore::findRecoverableSessions(swapStore->sessionFolder());
    if (sessions.isEmpty()) return;
    const RecoverableSession& newest = sessions.first();
    const QString pageCount = QString::number(newest.pages.size());

    MessagePrompt question;
    question.parent = this;
    question.icon = QMessageBox::Question;
    question.title = QStringLiteral("Crash-Safe Batch Auto-Recovery");
    question.text = QStringLiteral("<b>Resume Unsaved Document Batch?</b>");
    question.informativeText =
        QStringLiteral(
            "Tessivo found an interrupted <b>%1-page</b> batch saved at %2.\n\nWould "
            "you like to restore all pages and settings instantly, or discard the "
            "temporary swap files?")
            .arg(pageCount, sessionTimeText(newest.savedAtUtc));
    question.buttons = {
        {QStringLiteral("Resume Batch (%1 Pages)").arg(pageCount), QMessageBox::AcceptRole,
         QMessageBox::NoButton},
        {QStringLiteral("Discard"), QMessageBox::DestructiveRole, QMessageBox::NoButton},
    };
    question.defaultButton = 0;
    const int choice = prompts().ask(question).button;
    if (choice != 0 && choice != 1) return;

    if (choice == 0) restoreRecoveredSession(newest);
    for (qsizetype i = choice == 0 ? 1 : 0; i < sessions.size(); ++i)
        PageSwapStore::removeSession(sessions[i].folderPath);
}

bool MainWindow::restoreRecoveredSession(const RecoverableSession& session)
{
    if (!swapStore || session.pages.isEmpty()) return false;
    QSet<qint64> keptIds;
    quint64 largestId = 0;
    for (const RecoverablePage& entry : session.pages) {
        keptIds.insert(entry.swapId);
        largestId = std::max(largestId, static_cast<quint64>(entry.swapId));
    }
    if (!swapStore->adoptSession(session.folderPath, static_cast<qint64>(largestId), keptIds))
        return false;

    pages.clear();
    if (thumbnailList) thumbnailList->clear();
    splitDocPrefix =
        session.splitDocPrefix.isEmpty() ? QStringLiteral("Doc") : session.splitDocPrefix;

    // Redacted pages whose state is lost and whose scan is not the page turned: the scan
    // shows what was redacted, so they stay out and the user is told which.
    QStringList leftOut;
    for (qsizetype position = 0; position < session.pages.size(); ++position) {
        const RecoverablePage& entry = session.pages[position];
        pages.append(batchPageOf(entry));
        const int row = static_cast<int>(pages.size()) - 1;
        BatchPage& page = pages[row];
        if (swapStore->hasState(entry.swapId) && ensurePageResident(row)) {
            refreshPageDerived(page, true);
        } else {
            const QImage pristine = readRawGray(swapStore->pristinePath(entry.swapId));
            QImage scan = scanAsPage(pristine, entry);
            if (scan.isNull() && page.hasBeenRedacted) {
                if (!pristine.isNull())
                    leftOut.append(QStringLiteral("page %1 (%2)")
                                       .arg(QString::number(position + 1), page.sourceName));
                pages.removeLast();
                continue;
            }
            if (scan.isNull()) {
                // Never redacted: it comes back as scanned, its later edits lost.
                scan = pristine;
                page.scanTurns = 0;
            }
            if (scan.isNull() ||
                !rebuildFromPristine(
                    *scanner, makeScanParameters(page.styleIndex, page.strokeIndex), page, scan)) {
                pages.removeLast();
                continue;
            }
            refreshPageDerived(page, true);
        }
        if (thumbnailList) {
            auto* item = new QListWidgetItem;
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            thumbnailList->addItem(item);
        }
        evictResidentPages(session.activePageIndex);
    }
    invalidateSearchResults();
    if (pages.isEmpty()) return false;

    currentPageIndex = std::clamp(session.activePageIndex, 0, static_cast<int>(pages.size()) - 1);
    refreshAllThumbnailIcons();
    refreshThumbnailCaptions();
    if (thumbnailList) {
        const QSignalBlocker blocker(thumbnailList);
        thumbnailList->setCurrentRow(currentPageIndex);
    }
    showPageInViewer(currentPageIndex, true);
    refreshInspector();
    updateBatchControls();
    updateUndoAction();
    checkpointToSwap();

    const QString pageCount = QString::number(pages.size());
    if (leftOut.isEmpty()) {
        showStatusMessage(
            statusBar(),
            QStringLiteral("Recovered %1-page batch from interrupted session.").arg(pageCount),
            5500);
    } else {
        // Kept until the next message: the user has to scan those pages again. Whole
        // sentences, so that the phrase tables translate them.
        const QString message =
            leftOut.size() == 1
                ? QStringLiteral(
                      "Recovered %1-page batch from interrupted session. Left out "
                      "redacted %2: its saved state is lost and its scan would show "
                      "what was redacted.")
                : QStringLiteral(
                      "Recovered %1-page batch from interrupted session. Left out "
                      "redacted %2: their saved state is lost and their scan would "
                      "show what was redacted.");
        showStatusMessage(statusBar(), message.arg(pageCount, leftOut.join(QStringLiteral(", "))));
    }
    return true;
}

}  // namespace Tessivo
