// MainWindow's OCR choice: the preferences dialog, the inspector's engine combo and models
// button, and the model pack manager.

#include "app/shell/main_window.h"

#include "app/shell/inspector/page_inspector.h"
#include "app/shell/prompts.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/tools/model_pack/ocr_model_dialog.h"
#include "app/tools/ocr_preferences/ocr_preferences_dialog.h"
#include "core/recognition/qt/neural_icr_engine_cache.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace Tessivo {
namespace {

// Recognised text made with the old choice would otherwise be reused by export and search.
void invalidatePageOcr(QList<BatchPage>& pages)
{
    for (BatchPage& page : pages) page.ocrValid = false;
}

}  // namespace

void MainWindow::onOcrPreferencesDialog()
{
    OcrPreferencesDialog dialog(ocrSettings, this);
    if (prompts().runDialog(dialog) != QDialog::Accepted) return;

    OcrSettings chosen;
    chosen.engine = dialog.engineCombo->currentData().toInt();
    chosen.icrMode = dialog.icrModeCombo->currentData().toInt();
    chosen.device = dialog.deviceCombo->currentData().toInt();
    chosen.dpiX = 300;
    chosen.dpiY = 0;
    chosen.modelDir = dialog.modelDirEdit->text().trimmed();
    chosen.allowWindowsFallback = true;
    ocrSettings = chosen;
    saveOcrSettings(ocrSettings);

    if (inspector) inspector->showOcrEngine(ocrSettings.engine);
    updateModelsButton();
    invalidatePageOcr(batch->mutablePages());
    showStatusMessage(
        statusBar(),
        QStringLiteral("Saved OCR preferences (%1)").arg(ocrEngineDisplayName(ocrSettings.engine)),
        3500);
}

void MainWindow::onOcrEngineChanged(int engine)
{
    if (engine < 0 || engine > 2) return;
    QString message;
    if (engine == 1 && !checkNeuralIcrModels(ocrSettings.modelDir, &message)) {
        MessagePrompt question;
        question.parent = this;
        question.icon = QMessageBox::Question;
        question.title = QStringLiteral("Offline Neural ICR Models Not Installed");
        question.text =
            QStringLiteral("%1\n\nWould you like to open the 1-click Model Pack Downloader now?")
                .arg(message);
        question.buttons = {{QString(), QMessageBox::YesRole, QMessageBox::Yes},
                            {QString(), QMessageBox::NoRole, QMessageBox::No}};
        question.defaultButton = 0;
        if (prompts().ask(question).button == 0) onManageOcrModels();
    }
    ocrSettings.engine = engine;
    saveOcrSettings(ocrSettings);
    invalidatePageOcr(batch->mutablePages());
    showStatusMessage(statusBar(),
                      QStringLiteral("OCR engine set to %1").arg(ocrEngineDisplayName(engine)),
                      3500);
}

void MainWindow::onManageOcrModels()
{
    OcrModelDialog dialog(ocrSettings.modelDir, this);
    prompts().runDialog(dialog);
    updateModelsButton();
}

// "Models: Ready" on the inspector's models button when the configured model folder
// passes the model check, else "Models...". Nothing without the inspector.
void MainWindow::updateModelsButton()
{
    if (inspector) inspector->showModelsReady(checkNeuralIcrModels(ocrSettings.modelDir, nullptr));
}

}  // namespace Tessivo
