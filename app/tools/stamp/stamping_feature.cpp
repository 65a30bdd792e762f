#include "app/tools/stamp/stamping_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/prompts.h"
#include "app/shell/tasks/page_edit.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/window_services.h"
#include "app/tools/stamp/stamp_dialog.h"
#include "core/imaging/qt/stamp/stamp_renderer.h"
#include "core/imaging/qt/stamp/stamp_settings.h"
#include "core/imaging/qt/stamp/stamp_text.h"

#include <QDateTime>
#include <QHash>

#include <cstdint>
#include <memory>

namespace Tessivo {

StampingFeature::StampingFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::StampDialog, [this] { openDialog(); });
    window.commandBindings().bind(CommandId::QuickStampBatch, [this] { quickStampBatch(); });
}

void StampingFeature::openDialog()
{
    if (!window.commandState().idle()) return;
    const PageBatch& batch = window.pageBatch();
    StampDialog dialog(loadStampSettings(), !batch.isEmpty(), batch.size(), window.dialogParent());
    if (prompts().runDialog(dialog) != QDialog::Accepted || !window.commandState().idle()) return;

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
            window.showStatus(QStringLiteral("Saved Bates / Endorsement stamp configuration."),
                              3500);
            break;
        case StampDialog::StampSelected:
            applyStamp(window.selectedPageRows(), settings);
            break;
        case StampDialog::StampAll:
            applyStamp(window.allPageRows(), settings);
            break;
        default:
            break;
    }
}

void StampingFeature::quickStampBatch()
{
    if (!window.commandState().idle()) return;
    if (window.pageBatch().isEmpty()) {
        MessagePrompt info;
        info.parent = window.dialogParent();
        info.title = QStringLiteral("Bates / Endorsement Stamp");
        info.text = QStringLiteral("Open or scan document pages before stamping.");
        prompts().ask(info);
        return;
    }
    applyStamp(window.allPageRows(), loadStampSettings());
}

// Burns `settings`' stamp text into the pages `rows` (valid page indexes kept, in the
// given order) as one undoable edit per page, numbering them from a Bates range reserved
// for them when `settings` auto-increments a template with "{BATES}", else from
// settings.startNumber. A page that cannot be loaded is skipped and uses no number.
// Nothing while busy or without pages; a refused reservation is shown in a warning and
// nothing is stamped.
void StampingFeature::applyStamp(const QList<int>& rows, const StampSettings& settings)
{
    const PageBatch& batch = window.pageBatch();
    if (!window.commandState().idle() || rows.isEmpty() || batch.isEmpty()) return;
    QList<int> kept;
    for (const int row : rows)
        if (row >= 0 && row < batch.size()) kept.append(row);
    if (kept.isEmpty()) return;

    qint64 start = settings.startNumber;
    if (settings.autoIncrement &&
        settings.templateText.contains(QStringLiteral("{BATES}"), Qt::CaseInsensitive)) {
        StampSettings reserved;
        QString error;
        // Stamping without a reserved range would give numbers that the next run, or the
        // watch folder, hands out again.
        if (!reserveBatesRange(static_cast<int>(kept.size()), reserved, error)) {
            showMessage(window.dialogParent(), QMessageBox::Warning,
                        QStringLiteral("Bates / Endorsement Stamp"), error);
            return;
        }
        start = reserved.startNumber;
    }
    const int total = batch.size();
    const QDateTime now = QDateTime::currentDateTime();

    // The run hands over pages, not rows, off the GUI thread: a page's position is found by
    // its swap id, and only pages that load use a number, in the order they are stamped.
    QHash<qint64, int> pageNumbers;
    for (int i = 0; i < total; ++i) pageNumbers.insert(batch.page(i).swapId, i + 1);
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
        window.showStatus(
            QStringLiteral("Stamped %1 page(s) starting with \"%2\" (Ctrl+Z to undo).")
                .arg(stamped)
                .arg(first),
            5000);
    };
    window.startPageEditTask(kept, run);
}

}  // namespace Tessivo
