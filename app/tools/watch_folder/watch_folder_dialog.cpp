/*
 * Turns a settings record into a form and back. The constructor builds the widgets from the given
 * record, and settings() reads them again into a new one, so edits live in the widgets alone.
 * Choices travel as combo rows: the order of the items is the meaning of the stored number, and
 * moving or inserting a row changes what an existing record selects. Save goes through
 * validateAndAccept, which accepts only after both folder checks pass; Cancel rejects at once.
 */
#include "app/tools/watch_folder/watch_folder_dialog.h"

#include "app/shell/prompts.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_style_sheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Tessivo {
namespace {

// Items carry their row as data when `withData`; the row shown is `value` held to the rows.
QComboBox* makeCombo(QWidget* parent, const QStringList& items, int value, bool withData)
{
    auto* combo = new QComboBox(parent);
    for (int row = 0; row < items.size(); ++row) {
        if (withData)
            combo->addItem(items[row], row);
        else
            combo->addItem(items[row]);
    }
    // With four rows, 7 shows row 3 and -1 shows row 0. The list must not be empty: the upper
    // bound would be -1, below the lower one, which std::clamp does not allow.
    combo->setCurrentIndex(std::clamp(value, 0, int(items.size()) - 1));
    return combo;
}

QCheckBox* makeCheck(QWidget* parent, const QString& text, bool checked)
{
    auto* check = new QCheckBox(text, parent);
    check->setChecked(checked);
    return check;
}

// The folder as compared: absolute, cleaned, with Windows separators read as "/" (users
// type both) and in lower case.
QString comparableFolder(const QString& typed)
{
    // The slashes are turned first because Qt takes a backslash for a separator only on Windows. A
    // relative path is then resolved against the current directory, and cleaning drops ".", ".."
    // and a trailing slash: on Windows "C:\Drop\In\" and "c:/drop/x/../in" both become
    // "c:/drop/in". Only the text is worked on, so the folder need not exist.
    QString path = typed;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toLower();
}

}  // namespace

WatchFolderDialog::WatchFolderDialog(const WatchFolderSettings& settings, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Watch Folder & Automated Intake Settings"));
    setMinimumWidth(600);
    setStyleSheet(dialogStyleSheet(currentThemeId()));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);

    auto* folders = new QGroupBox(QStringLiteral("Watched Intake & Archive Directories"), this);
    auto* folderForm = new QFormLayout(folders);
    // The first parameter is a reference to the member pointer, so each call both builds a row and
    // sets intakeEdit or outputEdit, which settings() and validateAndAccept read later.
    const auto folderRow = [&](QLineEdit*& edit, const QString& label, const QString& text,
                               const QString& placeholder, const QString& caption) {
        edit = new QLineEdit(text, folders);
        edit->setPlaceholderText(placeholder);
        auto* browse = new QPushButton(QStringLiteral("Browse..."), folders);
        QLineEdit* target = edit;
        // The pointer and the caption are captured by value, since folderRow's parameters are gone
        // by the time of a click.
        connect(browse, &QPushButton::clicked, this,
                [this, target, caption] { browseInto(target, caption); });
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(browse);
        folderForm->addRow(label, row);
    };
    folderRow(intakeEdit, QStringLiteral("Intake Folder:"), settings.inputFolder,
              QStringLiteral("e.g. C:\\ScannerDrop\\Incoming"),
              QStringLiteral("Select Intake Watch Folder"));
    folderRow(outputEdit, QStringLiteral("Output Folder:"), settings.outputFolder,
              QStringLiteral("e.g. C:\\ScannerDrop\\Processed"),
              QStringLiteral("Select Processed Output Folder"));
    layout->addWidget(folders);

    auto* options =
        new QGroupBox(QStringLiteral("Automated Processing, Cleanup & OCR Options"), this);
    auto* form = new QFormLayout(options);
    formatCombo = new QComboBox(options);
    formatCombo->addItems({QStringLiteral("Searchable 1-Bit PDF (.pdf)"),
                           QStringLiteral("1-Bit CCITT G4 Multi-Page TIFF (.tif)"),
                           QStringLiteral("Both Searchable 1-Bit PDF + Multi-Page TIFF")});
    // Set without makeCombo's clamp. The rows stand for 0 PDF, 1 TIFF and 2 both.
    formatCombo->setCurrentIndex(settings.outputFormat);
    form->addRow(QStringLiteral("Output Format:"), formatCombo);
    // A stored style of 1 selects "Clean Page", and settings() gives 1 back while that row stays
    // chosen.
    styleCombo = makeCombo(options,
                           {QStringLiteral("Crisp Text (Adaptive 1-Bit)"),
                            QStringLiteral("Clean Page (White Background)"),
                            QStringLiteral("Faded / Receipt (Contour Rebuild)")},
                           settings.style, false);
    form->addRow(QStringLiteral("Default Style:"), styleCombo);
    despeckleCombo =
        makeCombo(options,
                  {QStringLiteral("Off"), QStringLiteral("Light (1px specks)"),
                   QStringLiteral("Medium (2px specks)"), QStringLiteral("Heavy (3px specks)")},
                  settings.despeckle, false);
    form->addRow(QStringLiteral("Despeckle:"), despeckleCombo);
    ocrLayerCheck = makeCheck(
        options, QStringLiteral("Embed invisible Searchable OCR text layer in exported PDFs"),
        settings.ocrTextLayer);
    form->addRow(ocrLayerCheck);
    // This combo and the ones for ICR mode and structured data also carry the row as item data. It
    // equals the row index, so settings() can read currentIndex for them as for the others.
    engineCombo = makeCombo(options,
                            {QStringLiteral("Windows OCR (Fast Printed Text)"),
                             QStringLiteral("Offline Neural ICR (Print + Handwriting)"),
                             QStringLiteral("Auto (Neural ICR if Ready, else Windows)")},
                            settings.ocrEngine, true);
    form->addRow(QStringLiteral("OCR Engine:"), engineCombo);
    icrModeCombo = makeCombo(
        options,
        {QStringLiteral("Auto (Cursive Fallback < 0.82)"), QStringLiteral("Print Only (Fastest)"),
         QStringLiteral("Handwriting (All Lines)")},
        settings.icrMode, true);
    form->addRow(QStringLiteral("Neural ICR Mode:"), icrModeCombo);
    autoOrientCheck = makeCheck(
        options, QStringLiteral("Auto-orient sideways (90°) and upside-down (180°) pages"),
        settings.autoOrient);
    autoDeskewCheck =
        makeCheck(options, QStringLiteral("Auto-deskew crooked scans before binarization"),
                  settings.autoDeskew);
    cleanBordersCheck =
        makeCheck(options, QStringLiteral("Clean dark scanner-bed borders"), settings.cleanBorders);
    punchHolesCheck =
        makeCheck(options, QStringLiteral("Remove circular binder punch holes along margins"),
                  settings.removePunchHoles);
    bleedThroughCheck =
        makeCheck(options, QStringLiteral("Suppress duplex reverse-side ink bleed-through"),
                  settings.suppressBleedThrough);
    skipBlankCheck = makeCheck(options, QStringLiteral("Automatically skip blank backsides"),
                               settings.skipBlankPages);
    stampCheck = makeCheck(
        options, QStringLiteral("Apply configured Bates / Endorsement stamp to processed pages"),
        settings.applyStamp);
    // The rows appear in the order of this list. ocrLayerCheck is not in it because it was added
    // above, next to the OCR engine choice.
    for (QCheckBox* check : {autoOrientCheck, autoDeskewCheck, cleanBordersCheck, punchHolesCheck,
                             bleedThroughCheck, skipBlankCheck, stampCheck})
        form->addRow(check);
    // The rows stand for 0 none, 1 JSON, 2 CSV and 3 both.
    structuredDataCombo = makeCombo(
        options,
        {QStringLiteral("Off (Document Files Only)"),
         QStringLiteral("JSON Sidecar (.json) - Vendor, Date, Invoice #, Total & Line Items"),
         QStringLiteral("CSV Sidecar (.csv) - Excel / Accounting Spreadsheet"),
         QStringLiteral("Both JSON (.json) & CSV (.csv) Sidecars")},
        settings.structuredData, true);
    form->addRow(QStringLiteral("Structured Data:"), structuredDataCombo);
    layout->addWidget(options);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* saveButton = new QPushButton(QStringLiteral("Save Watch Settings"), this);
    saveButton->setStyleSheet(
        QStringLiteral("background-color: #0284c7; color: white; border-color: #38bdf8;"));
    // Connected to the check instead of accept(), so an Accepted result by way of this button
    // means both folders were given and differ.
    connect(saveButton, &QPushButton::clicked, this, &WatchFolderDialog::validateAndAccept);
    buttons->addWidget(cancelButton);
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
}

WatchFolderDialog::~WatchFolderDialog() = default;

WatchFolderSettings WatchFolderDialog::settings() const
{
    WatchFolderSettings chosen;
    // Trimmed the same way as in validateAndAccept, so the caller gets the texts that were
    // checked. They go out as typed, not in the lower-case form used for comparing.
    chosen.inputFolder = intakeEdit->text().trimmed();
    chosen.outputFolder = outputEdit->text().trimmed();
    chosen.outputFormat = formatCombo->currentIndex();
    chosen.style = styleCombo->currentIndex();
    chosen.despeckle = despeckleCombo->currentIndex();
    chosen.ocrTextLayer = ocrLayerCheck->isChecked();
    chosen.ocrEngine = engineCombo->currentIndex();
    chosen.icrMode = icrModeCombo->currentIndex();
    chosen.autoOrient = autoOrientCheck->isChecked();
    chosen.autoDeskew = autoDeskewCheck->isChecked();
    chosen.cleanBorders = cleanBordersCheck->isChecked();
    chosen.removePunchHoles = punchHolesCheck->isChecked();
    chosen.suppressBleedThrough = bleedThroughCheck->isChecked();
    chosen.skipBlankPages = skipBlankCheck->isChecked();
    chosen.applyStamp = stampCheck->isChecked();
    chosen.structuredData = structuredDataCombo->currentIndex();
    return chosen;
}

void WatchFolderDialog::validateAndAccept()
{
    const QString intake = intakeEdit->text().trimmed();
    const QString output = outputEdit->text().trimmed();
    MessagePrompt warning;
    warning.parent = this;
    warning.icon = QMessageBox::Warning;
    // This test has to come first: two blank folders also compare as equal, and would otherwise be
    // reported as identical instead of missing.
    if (intake.isEmpty() || output.isEmpty()) {
        warning.title = QStringLiteral("Missing Folders");
        warning.text =
            QStringLiteral("Please specify both an Intake Watch Folder and an Output Folder.");
        prompts().ask(warning);
        return;
    }
    // On Windows "C:\Scan" and "c:/scan/" are refused here as one folder. Returning without
    // accept() keeps the dialog open.
    if (comparableFolder(intake) == comparableFolder(output)) {
        warning.title = QStringLiteral("Invalid Folders");
        warning.text = QStringLiteral("Intake and Output folders must be different directories.");
        prompts().ask(warning);
        return;
    }
    accept();
}

void WatchFolderDialog::browseInto(QLineEdit* edit, const QString& caption)
{
    // The prompt is given the current text of the edit. An empty answer means nothing was chosen
    // and keeps what was typed; a chosen folder is checked only on Save.
    const QString chosen = prompts().existingFolder(this, caption, edit->text());
    if (!chosen.isEmpty()) edit->setText(chosen);
}

}  // namespace Tessivo
