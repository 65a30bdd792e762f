// MainWindow's Bates and endorsement stamping: the stamp dialog, the quick stamp of the
// whole batch with the stored settings, and the stamp run itself.

#include "app/shell/main_window.h"

#include "app/shell/prompts.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/tools/stamp/stamp_dialog.h"
#include "app/workspace/page_edit.h"
#include "core/imaging/qt/stamp/stamp_renderer.h"
#include "core/imaging/qt/stamp/stamp_settings.h"
#include "core/imaging/qt/stamp/stamp_text.h"

#include <QDateTime>
#include <QHash>
#include <QStatusBar>

#include <cstdint>
#include <memory>

namespace Tessivo {

void MainWindow::onStampDialog()
{
    if (busy) return;
    StampDialog dialog(loadStampSettings(), !batch->pages().isEmpty(),
                       static_cast<int>(batch->pages().size()), this);
    if (prompts().runDialog(dialog) != QDialog::Accepted || busy) return;

    StampSettings settings = dialog.settings();
    // The number the dialog shows was read when it opened; the watch folder may have
    // reserved numbers since, and writing the old number back would hand them out again.
    // Only a number the user typed replaces the stored one.
    if (dialog.nextNumberTyped())
        saveStampSettings(settings);
    else
        settings = saveStampSettingsKeepingNextNumber(settings);

    switch (dialog.chosenAction()) {
        case StampDialog::SaveOnly:
            showStatusMessage(statusBar(),
                              QStringLiteral("Saved Bates / Endorsement stamp configuration."),
                              3500);
            break;
        case StampDialog::StampSelected:
            applyStamp(selectedPageRows(), settings);
            break;
        case StampDialog::StampAll:
            applyStamp(allPageRows(), settings);
            break;
        default:
            break;
    }
}

void MainWindow::onQuickStampBatch()
{
    if (busy) return;
    if (batch->pages().isEmpty()) {
        MessagePrompt info;
        info.parent = this;
        info.title = QStringLiteral("Bates / Endorsement Stamp");
        info.text = QStringLiteral("Open or scan document pages before stamping.");
        prompts().ask(info);
        return;
    }
    applyStamp(allPageRows(), loadStampSettings());
}

// Burns `settings`' stamp text into the pages `rows` (valid page indexes kept, in the
// given order) as one undoable edit per page, numbering them from a Bates range reserved
// for them when `settings` auto-increments a template with "{BATES}", else from
// settings.startNumber. A page that cannot be loaded is skipped and uses no number.
// Nothing while busy or without pages; a refused reservation is shown in a warning and
// nothing is stamped.
void MainWindow::applyStamp(const QList<int>& rows, const StampSettings& settings)
{
    if (busy || rows.isEmpty() || batch->pages().isEmpty()) return;
    QList<int> kept;
    for (const int row : rows)
        if (row >= 0 && row < batch->pages().size()) kept.append(row);
    if (kept.isEmpty()) return;

    qint64 start = settings.startNumber;
    if (settings.autoIncrement &&
        settings.templateText.contains(QStringLiteral("{BATES}"), Qt::CaseInsensitive)) {
        StampSettings reserved;
        QString error;
        // Stamping without a reserved range would give numbers that the next run, or the
        // watch folder, hands out again.
        if (!reserveBatesRange(static_cast<int>(kept.size()), reserved, error)) {
            showMessage(this, QMessageBox::Warning, QStringLiteral("Bates / Endorsement Stamp"),
                        error);
            return;
        }
        start = reserved.startNumber;
    }
    const int total = static_cast<int>(batch->pages().size());
    const QDateTime now = QDateTime::currentDateTime();

    // The run hands over pages, not rows, off the GUI thread: a page's position is found by
    // its swap id, and only pages that load use a number, in the order they are stamped.
    QHash<qint64, int> pageNumbers;
    for (int i = 0; i < batch->pages().size(); ++i)
        pageNumbers.insert(batch->pages()[i].swapId, i + 1);
    const auto stamped = std::make_shared<qint64>(0);
    PageEditRun run;
    run.shape = PageEditShape::LongRun;
    run.keepThreshold = true;
    run.edit = [pageNumbers, stamped, settings, start, total, now](const BatchPage& page) {
        const QString text =
            expandStampText(settings, start + *stamped, pageNumbers.value(page.swapId), total, now);
        PageEditResult result;
        const StampImprint imprint = stampImprint(page.original.size(), text, settings, page.dpi);
        result.image = page.original.convertToFormat(QImage::Format_Grayscale8);
        if (!result.image.isNull() && !imprint.ink.isNull()) {
            imprintPlane(imprint, result.image.bits(), result.image.width(), result.image.height(),
                         result.image.bytesPerLine());
        }
        // Only the stamp's box may change: the page's planes take the same marks.
        result.marks = [imprint](std::uint8_t* plane, int width, int height) {
            imprintPlane(imprint, plane, width, height, width);
        };
        // Burnt in again over the stamp, so that a white backing box never uncovers one.
        result.redactions = page.redactionRects;
        if (!result.image.isNull()) ++*stamped;
        return result;
    };
    run.done = [this, first = expandStampText(settings, start, kept.first() + 1, total, now)](
                   int stamped) {
        showStatusMessage(
            statusBar(),
            QStringLiteral("Stamped %1 page(s) starting with \"%2\" (Ctrl+Z to undo).")
                .arg(stamped)
                .arg(first),
            5000);
    };
    startPageEditTask(kept, run);
}

}  // namespace Tessivo
