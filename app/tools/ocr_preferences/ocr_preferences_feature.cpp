/*
 * Changes the window's OCR settings by two routes: a modal dialog that replaces the whole set, and
 * a direct engine choice that alters one field. Both write through the reference from
 * ocrSettingsInUse(), save the result, then invalidate the batch's recognised text, so later work
 * sees the new choice.
 */
#include "app/tools/ocr_preferences/ocr_preferences_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/prompts.h"
#include "app/shell/window_services.h"
#include "app/tools/ocr_preferences/ocr_preferences_dialog.h"
#include "core/recognition/qt/neural_icr_engine_cache.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QComboBox>
#include <QLineEdit>

namespace Tessivo {

OcrPreferencesFeature::OcrPreferencesFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::OcrPreferencesDialog, [this] { openDialog(); });
}

void OcrPreferencesFeature::openDialog()
{
    OcrSettings& settings = window.ocrSettingsInUse();
    OcrPreferencesDialog dialog(settings, window.dialogParent());
    if (prompts().runDialog(dialog) != QDialog::Accepted) return;

    // Built from scratch rather than copied from the current settings: the dialog has no widgets
    // for the dpi values or the Windows fallback, so each accepted run resets those to the
    // constants here.
    OcrSettings chosen;
    chosen.engine = dialog.engineCombo->currentData().toInt();
    chosen.icrMode = dialog.icrModeCombo->currentData().toInt();
    chosen.device = dialog.deviceCombo->currentData().toInt();
    chosen.dpiX = 300;
    chosen.dpiY = 0;
    chosen.modelDir = dialog.modelDirEdit->text().trimmed();
    chosen.allowWindowsFallback = true;
    // Assigns through the reference, so the window's own settings change before they are saved and
    // shown.
    settings = chosen;
    saveOcrSettings(settings);

    window.showOcrEngine(settings.engine);
    window.updateModelsButton();
    // Recognised text made with the old choice would otherwise be reused by export and search.
    window.pageBatch().invalidateOcr();
    window.showStatus(
        QStringLiteral("Saved OCR preferences (%1)").arg(ocrEngineDisplayName(settings.engine)),
        3500);
}

void OcrPreferencesFeature::chooseEngine(int engine)
{
    if (engine < 0 || engine > 2) return;
    OcrSettings& settings = window.ocrSettingsInUse();
    QString message;
    // Only engine 1 has its models checked; 0 and 2 go straight to storing. On failure, message
    // supplies the first part of the question.
    if (engine == 1 && !checkNeuralIcrModels(settings.modelDir, &message)) {
        MessagePrompt question;
        question.parent = window.dialogParent();
        question.icon = QMessageBox::Question;
        question.title = QStringLiteral("Offline Neural ICR Models Not Installed");
        question.text =
            QStringLiteral("%1\n\nWould you like to open the 1-click Model Pack Downloader now?")
                .arg(message);
        question.buttons = {{QString(), QMessageBox::YesRole, QMessageBox::Yes},
                            {QString(), QMessageBox::NoRole, QMessageBox::No}};
        question.defaultButton = 0;
        // Button 0 is Yes, the first entry in the list above. Either answer falls through, so
        // engine 1 is stored even after No.
        if (prompts().ask(question).button == 0)
            window.commandBindings().run(CommandId::ManageOcrModels);
    }
    settings.engine = engine;
    saveOcrSettings(settings);
    window.pageBatch().invalidateOcr();
    window.showStatus(QStringLiteral("OCR engine set to %1").arg(ocrEngineDisplayName(engine)),
                      3500);
}

}  // namespace Tessivo
