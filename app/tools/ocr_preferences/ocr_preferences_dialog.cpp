/*
 * Builds the OCR preferences form from the given settings and keeps a status line in step with the
 * model folder typed into it. The dialog saves nothing itself: MainWindow reads the combo boxes'
 * item data and the folder text after the dialog was accepted, and stores them. Typing, browsing
 * and returning from the model pack manager all end in refreshModelStatus, which checks the folder
 * as it stands in the edit field, not the saved one.
 */
#include "app/tools/ocr_preferences/ocr_preferences_dialog.h"

#include "app/shell/prompts.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/translation/ui_text_translation.h"
#include "app/tools/model_pack/ocr_model_dialog.h"
#include "core/recognition/icr_model_inventory.h"
#include "core/recognition/qt/neural_icr_engine_cache.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tessivo {

namespace {

// Selects the row of `combo` whose item data equals `value`, else row 0.
void selectComboData(QComboBox& combo, int value)
{
    // findData gives -1 for an unknown value, so a stored engine of 7 would show row 0, and
    // accepting the dialog then saves that row's data.
    const int row = combo.findData(value);
    combo.setCurrentIndex(row < 0 ? 0 : row);
}

}  // namespace

OcrPreferencesDialog::OcrPreferencesDialog(const OcrSettings& settings, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("OCR & Offline Neural ICR Preferences"));
    setMinimumWidth(560);
    setStyleSheet(dialogStyleSheet(currentThemeId()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    auto* group = new QGroupBox(QStringLiteral("Default OCR Engine & Neural ICR Pipeline"), this);
    auto* form = new QFormLayout(group);
    form->setVerticalSpacing(8);

    // The item data, not the row number or the text, is what gets stored. MainWindow also tests
    // these engine numbers (1 asks for the neural models), so rows may be reworded or moved but
    // their data has to stay.
    engineCombo = new QComboBox(group);
    engineCombo->addItem(QStringLiteral("Windows OCR (Fast — Built-in Printed Text)"), 0);
    engineCombo->addItem(QStringLiteral("Offline Neural ICR (Print + Handwriting, DirectML/CPU)"),
                         1);
    engineCombo->addItem(QStringLiteral("Auto (Neural ICR when Models Ready, else Windows OCR)"),
                         2);
    icrModeCombo = new QComboBox(group);
    icrModeCombo->addItem(QStringLiteral("Auto (Cursive Specialist on Low-Confidence Lines)"), 0);
    icrModeCombo->addItem(QStringLiteral("Print Only (Fastest — Detector + Print Recognizer)"), 1);
    icrModeCombo->addItem(QStringLiteral("Handwriting (Run Cursive Specialist on Every Line)"), 2);
    // Row order and stored value differ here: DirectML is row 1 with value 2, CPU is row 2 with
    // value 1. Selecting or reading by index would swap the two.
    deviceCombo = new QComboBox(group);
    deviceCombo->addItem(QStringLiteral("Auto (DirectML GPU/NPU, else Multi-Threaded CPU)"), 0);
    deviceCombo->addItem(QStringLiteral("DirectML GPU / NPU"), 2);
    deviceCombo->addItem(QStringLiteral("CPU Only (Multi-Threaded)"), 1);
    selectComboData(*engineCombo, settings.engine);
    selectComboData(*icrModeCombo, settings.icrMode);
    selectComboData(*deviceCombo, settings.device);
    form->addRow(QStringLiteral("OCR Engine:"), engineCombo);
    form->addRow(QStringLiteral("Neural ICR Mode:"), icrModeCombo);
    form->addRow(QStringLiteral("Compute Device:"), deviceCombo);

    auto* folderRow = new QHBoxLayout;
    modelDirEdit = new QLineEdit(settings.modelDir, group);
    // The folder an empty entry stands for on this machine (TESSIVO_MODELS_DIR included). The
    // path must stay as written, so the text is translated here and the passes leave it.
    modelDirEdit->setPlaceholderText(
        translateUiText(QStringLiteral("Default: %1"))
            .arg(QDir::toNativeSeparators(
                QString::fromStdString(TessivoCore::default_models_directory(std::string())))));
    modelDirEdit->setProperty("_tq_no_translate", true);
    auto* browseButton = new QPushButton(QStringLiteral("Browse..."), group);
    connect(browseButton, &QPushButton::clicked, this, &OcrPreferencesDialog::browseModelDir);
    folderRow->addWidget(modelDirEdit, 1);
    folderRow->addWidget(browseButton);
    form->addRow(QStringLiteral("Model Directory:"), folderRow);
    modelStatusLabel = new QLabel(group);
    modelStatusLabel->setWordWrap(true);
    // The status may be the runtime loader's own report, paths included, which has to stay
    // as written; the status texts of our own are translated where they are made.
    modelStatusLabel->setProperty("_tq_no_translate", true);
    form->addRow(QStringLiteral("Model Status:"), modelStatusLabel);
    auto* manageButton =
        new QPushButton(QStringLiteral("Download / Manage Offline Model Pack..."), group);
    connect(manageButton, &QPushButton::clicked, this, &OcrPreferencesDialog::manageModels);
    form->addRow(QString(), manageButton);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* saveButton = new QPushButton(QStringLiteral("Save OCR Preferences"), this);
    saveButton->setObjectName(QStringLiteral("primaryActionBtn"));
    // Accepting only closes the dialog with a result; the widgets live on until the caller has
    // read them.
    connect(saveButton, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancelButton);
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);

    // Connected once both the edit and the status label exist, since the slot uses both. The
    // initial text was set in the edit's constructor, before this connection, so the first status
    // needs the explicit call that follows.
    connect(modelDirEdit, &QLineEdit::textChanged, this, &OcrPreferencesDialog::refreshModelStatus);
    refreshModelStatus();
}

OcrPreferencesDialog::~OcrPreferencesDialog() = default;

// On failure the label shows the message filled in by the model check; on success that message is
// replaced, for example by "Ready (Print + Handwriting)" when the handwriting files are found as
// well.
void OcrPreferencesDialog::refreshModelStatus()
{
    // Trimmed the same way as when MainWindow stores the folder, so the status describes the path
    // that saving would keep.
    const QString folder = modelDirEdit->text().trimmed();
    QString message;
    if (checkNeuralIcrModels(folder, &message)) {
        const bool handwriting =
            TessivoCore::inspect_model_directory(QFile::encodeName(folder).toStdString())
                .hasHandwriting;
        message = QStringLiteral("Ready (%1)")
                      .arg(handwriting ? QStringLiteral("Print + Handwriting")
                                       : QStringLiteral("Print Core Only"));
    }
    modelStatusLabel->setText(translateUiText(message));
}

void OcrPreferencesDialog::browseModelDir()
{
    const QString chosen = prompts().existingFolder(
        this, QStringLiteral("Select Neural ICR Model Directory"), modelDirEdit->text());
    // An empty result means no folder was picked, and the current entry stays.
    if (chosen.isEmpty()) return;
    modelDirEdit->setText(QDir::toNativeSeparators(chosen));
    // setText emits textChanged only when the text differs. Picking the same folder again would
    // therefore not update the status without this call.
    refreshModelStatus();
}

void OcrPreferencesDialog::manageModels()
{
    // The manager works on the folder currently typed, even if it is not saved yet, so a pack
    // downloaded there remains when these preferences are cancelled.
    OcrModelDialog manager(modelDirEdit->text().trimmed(), this);
    prompts().runDialog(manager);
    // A download changes the folder's contents but not the text in the edit, so no signal would
    // refresh the status.
    refreshModelStatus();
}

}  // namespace Tessivo
