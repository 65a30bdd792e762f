// MainWindow's side of crash recovery: the offer to resume a crashed batch at start and the
// views of a batch the model rebuilt from its session.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/prompts.h"
#include "app/shell/translation/widget_retranslation.h"
#include "core/imaging/qt/swap/page_swap_store.h"

#include <QSignalBlocker>
#include <QStatusBar>

namespace Tessivo {

namespace {

QString sessionTimeText(const QDateTime& savedAtUtc)
{
    return savedAtUtc.isValid()
               ? savedAtUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
               : QStringLiteral("recent session");
}

}  // namespace

void MainWindow::offerCrashRecovery()
{
    if (!batch->isEmpty()) return;
    const QList<RecoverableSession> sessions =
        PageSwapStore::findRecoverableSessions(batch->swapStore().sessionFolder());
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

// Has the model rebuild the batch from a crashed session (PageBatch::restoreSession),
// then shows it: the current page, captions, controls, and in the status bar the
// recovered count and the redacted pages left out. False when nothing was restored.
bool MainWindow::restoreRecoveredSession(const RecoverableSession& session)
{
    QStringList leftOut;
    if (!engineReady()) return false;
    const bool restored = batch->restoreSession(session, *scanner, leftOut);
    if (!restored) return false;

    refreshAllThumbnailIcons();
    refreshThumbnailCaptions();
    if (thumbnailList) {
        const QSignalBlocker blocker(thumbnailList);
        thumbnailList->setCurrentRow(batch->currentIndex());
    }
    showPageInViewer(batch->currentIndex(), true);
    refreshInspector();
    updateBatchControls();
    updateUndoAction();
    batch->checkpoint();

    const QString pageCount = QString::number(batch->size());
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
