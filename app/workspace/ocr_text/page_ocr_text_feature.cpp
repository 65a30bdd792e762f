// The copy-text command: the current page recognised when needed, its text on the clipboard
// and in a dialog.

#include "app/workspace/ocr_text/page_ocr_text_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/page_ocr_job.h"
#include "app/shell/page_ocr_road.h"
#include "app/shell/prompts.h"
#include "app/shell/tasks/page_task.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/window_services.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tessivo {

// The bound lambda holds `this`, so the feature must stay alive for as long as the command can be
// triggered.
PageOcrTextFeature::PageOcrTextFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::CopyPageOcrText, [this] { copyCurrentPageText(); });
}

// Reaches showPageText() by one of two ways: directly when the OCR job is not needed, or from the
// finish callback of a one-step window task.
void PageOcrTextFeature::copyCurrentPageText()
{
    CommandState& state = window.commandState();
    if (!state.idle()) return;
    const PageBatch& batch = window.pageBatch();
    // Both ends of the index are checked because page() and job() below are given it unchanged.
    if (batch.isEmpty() || batch.currentIndex() < 0 || batch.currentIndex() >= batch.size()) {
        showMessage(window.dialogParent(), QMessageBox::Information, QStringLiteral("OCR Text"),
                    QStringLiteral("Open or scan a document page first."));
        return;
    }

    // The page is remembered by its id and not by its row, since its row may be different by the
    // time the task finishes.
    const qint64 swapId = batch.page(batch.currentIndex()).swapId;
    PageOcrRoad& road = window.pageOcr();
    const PageOcrJob job = road.job(batch.currentIndex());
    if (!job.needed()) {
        showPageText(swapId);
        return;
    }
    // Recognised on the window's task: the window keeps repainting meanwhile.
    const auto prepare = [work = road.work(job)](int) { return work; };
    // Runs after a cancelled task too, so the busy state is released either way. end() comes
    // before showPageText(), which stays in its dialog until the user closes it; in the other
    // order the window would count as busy all that time.
    const auto finish = [this, swapId](bool cancelled) {
        window.commandState().end();
        if (!cancelled) showPageText(swapId);
    };
    // When the task does not start, the return comes before begin(), so the state is not left busy
    // with no finish callback to end it.
    if (!window.windowTask().start(1, prepare, finish)) return;
    state.begin();
    window.showStatus(QStringLiteral("Running %1 on current page...")
                          .arg(ocrEngineDisplayName(window.ocrSettingsInUse().engine)),
                      0);
}

// Looks the page up again by its id and copies out what it needs before the dialog opens, so the
// open dialog does not depend on the batch staying unchanged.
void PageOcrTextFeature::showPageText(qint64 swapId)
{
    const PageBatch& batch = window.pageBatch();
    const int row = batch.rowOf(swapId);
    if (row < 0) return;

    const int pageNumber = row + 1;
    const QString text = batch.page(row).ocrText;
    const int words = int(batch.page(row).ocrWords.size());
    // Without text the clipboard keeps what it held before.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);

    // Lives on the stack and owns the widgets made below as its children, so they are destroyed
    // with it on return.
    QDialog dialog(window.dialogParent());
    dialog.setWindowTitle(QStringLiteral("Recognized OCR Text — Page %1 (%2 words)")
                              .arg(QString::number(pageNumber), QString::number(words)));
    dialog.resize(640, 480);
    // The extra rule is appended after the theme's sheet, so it wins over an equally specific
    // theme rule for the text box.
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
    layout->addWidget(textBox, 1);
    // Created without a parent; addLayout() below hands it to the dialog's main layout.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* closeButton = new QPushButton(QStringLiteral("Close"), &dialog);
    QObject::connect(closeButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    window.showStatus(QStringLiteral("OCR complete: %1 words copied to clipboard.").arg(words),
                      4000);
    // Comes last because it holds this method until the dialog closes; the status message is
    // already set by then.
    prompts().runDialog(dialog);
}

}  // namespace Tessivo
