// MainWindow's copy-text command: the current page recognised when needed (on the window's
// task), its text put on the clipboard and shown. GUI thread only.

#include "app/shell/main_window.h"

#include "app/shell/page_ocr_job.h"
#include "app/shell/prompts.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/translation/widget_retranslation.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace Tessivo {

// Copies the current page's recognised text to the clipboard and shows it, running recognition
// first when the page's job says it is needed. A page that needs none goes straight to
// showPageOcrText; otherwise a one-step task does the work and its finish callback shows the
// result. The window counts as busy from the task's start until that callback, which also ends the
// busy state on cancellation but then shows nothing.
void MainWindow::onCopyPageOcrText()
{
    if (!runState->idle()) return;
    if (batch->isEmpty() || batch->currentIndex() < 0 || batch->currentIndex() >= batch->size()) {
        MessagePrompt info;
        info.parent = this;
        info.title = QStringLiteral("OCR Text");
        info.text = QStringLiteral("Open or scan a document page first.");
        prompts().ask(info);
        return;
    }

    // The page is remembered by its swapId, not its row, because the result arrives later and is
    // looked up again by then.
    const qint64 swapId = batch->page(batch->currentIndex()).swapId;
    const PageOcrJob job = pageOcrJob(batch->currentIndex());
    if (!job.needed()) {
        showPageOcrText(swapId);
        return;
    }
    // Recognised on the window's task: the window keeps repainting meanwhile.
    const auto prepare = [work = pageOcrWork(job)](int) { return work; };
    const auto finish = [this, swapId](bool cancelled) {
        runState->end();
        if (!cancelled) showPageOcrText(swapId);
    };
    if (!longTask->start(1, prepare, finish)) return;
    // Marked busy only once the task has accepted the work, so a refused start leaves nothing to
    // end. This relies on `finish` running after start() has returned, since it calls end().
    runState->begin();
    showStatusMessage(statusBar(), QStringLiteral("Running %1 on current page...")
                                       .arg(ocrEngineDisplayName(ocrSettings.engine)));
}

// The text of the page with `swapId` put on the clipboard and shown in a dialog; nothing when
// the page is gone.
void MainWindow::showPageOcrText(qint64 swapId)
{
    const int row = batch->rowOf(swapId);
    if (row < 0) return;

    const int pageNumber = row + 1;
    const QString text = batch->page(row).ocrText;
    // Counts the recognised word entries, not pieces of the text split at spaces.
    const int words = int(batch->page(row).ocrWords.size());
    // An empty result leaves the clipboard's previous content in place.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);

    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Recognized OCR Text — Page %1 (%2 words)")
                              .arg(QString::number(pageNumber), QString::number(words)));
    dialog.resize(640, 480);
    // The extra rule is appended to the theme's sheet, so it wins over an equally specific theme
    // rule for the text box; the leading space keeps the two apart.
    dialog.setStyleSheet(dialogStyleSheet(currentThemeId()) +
                         QStringLiteral(" QPlainTextEdit { font-family: Consolas, monospace; "
                                        "font-size: 12px; padding: 8px; }"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(
        text.isEmpty()
            ? QStringLiteral("No readable text was detected on this page.")
            : QStringLiteral("Copied %1 recognized word(s) to the clipboard:").arg(words),
        &dialog));
    auto* textBox = new QPlainTextEdit(text, &dialog);
    textBox->setReadOnly(true);
    // Stretch 1 gives the text box the spare height when the dialog grows.
    layout->addWidget(textBox, 1);
    auto* buttons = new QHBoxLayout;
    // The stretch comes before the button and pushes it to the right edge.
    buttons->addStretch();
    auto* closeButton = new QPushButton(QStringLiteral("Close"), &dialog);
    connect(closeButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // Posted before the dialog runs, because runDialog returns only once the dialog is closed.
    showStatusMessage(statusBar(),
                      QStringLiteral("OCR complete: %1 words copied to clipboard.").arg(words),
                      4000);
    // The dialog lives on the stack and owns its widgets, so it must be run to its end here and
    // not merely shown.
    prompts().runDialog(dialog);
}

}  // namespace Tessivo
