// MainWindow's Bates and endorsement stamping: the stamp dialog, the quick stamp of the
// whole batch with the stored settings, and the stamp run itself.

#include "app/shell/main_window.h"

#include "app/shell/prompts.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/tools/stamp/stamp_dialog.h"
#include "app/workspace/page_edit.h"
#include "core/imaging/stamp/stamp_renderer.h"
#include "core/imaging/stamp/stamp_settings.h"
#include "core/imaging/stamp/stamp_text.h"

#include <QDateTime>
#include <QHash>
#include <QStatusBar>

#include <algorithm>
#include <cstdint>

namespace Tessivo {

void MainWindow::onStampDialog()
{
    if (busy) return;
    StampDialog dialog(loadStampSettings(), !pages.isEmpty(), static_cast<int>(pages.size()), this);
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
    if (pages.isEmpty()) {
        MessagePrompt info;
        info.parent = this;
        info.title = QStringLiteral("Bates / Endorsement Stamp");
        info.text = QStringLiteral("Open or scan document pages before stamping.");
        prompts().ask(info);
        return;
    }
    applyStamp(allPageRows(), loadStampSettings());
}

void MainWindow::applyStamp(const QList<int>& rows, const StampSettings& settings)
{
    if (busy || rows.isEmpty() || pages.isEmpty()) return;
    QList<int> kept;
    for (const int row : rows)
        if (row >= 0 && row < pages.size()) kept.append(row);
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
    const int total = static_cast<int>(pages.size());
    const QDateTime now = QDateTime::currentDateTime();

    // The run hands over pages, not rows: each page's text is found by its swap id, numbered
    // in the order of `kept`.
    QHash<qint64, QString> texts;
    for (int i = 0; i < kept.size(); ++i)
        texts.insert(pages[kept[i]].swapId,
                     expandStampText(settings, start + i, kept[i] + 1, total, now));
    PageEditRun run;
    run.shape = PageEditShape::LongRun;
    run.keepThreshold = true;
    run.edit = [texts, settings](const BatchPage& page) {
        PageEditResult result;
        const StampImprint imprint =
            stampImprint(page.original.size(), texts.value(page.swapId), settings, page.dpi);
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
        return result;
    };
    run.done = [this, first = texts.value(pages[kept.first()].swapId)](int stamped) {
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
