/*
 * Builds the form for naming and adjusting a custom job profile and turns its controls back into a
 * JobProfile. The constructor fills the controls from the profile passed in, which is also kept in
 * current; profile() later starts from that copy and overwrites what the form can change. The save
 * button goes through acceptIfNamed, so a name is checked before the dialog is accepted. Nothing
 * is stored here: the caller reads profile() and saves it. Combo rows stand for stored numbers, so
 * reordering items changes what is saved.
 */
#include "app/tools/job_profiles/save_job_profile_dialog.h"

#include "app/shell/prompts.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_style_sheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Tessivo {

namespace {

// The threshold combo lists the recommended medium rule first; rows 1..3 are light, dark
// and fixed. Each table maps one way and sends anything else to medium.
constexpr int kModeOfThresholdRow[] = {1, 0, 2, 3};

// Inverse of kModeOfThresholdRow, and the two must change together. Mode 0 shows row 1, which
// profile() maps back to 0; an unknown mode such as 7 shows row 0 and is therefore saved as mode
// 1.
int thresholdRowOfMode(int mode)
{
    switch (mode) {
        case 0:
            return 1;
        case 2:
            return 2;
        case 3:
            return 3;
        default:
            return 0;
    }
}

void warn(QWidget* parent, const QString& title, const QString& text)
{
    showMessage(parent, QMessageBox::Warning, title, text);
}

}  // namespace

SaveJobProfileDialog::SaveJobProfileDialog(const JobProfile& current, QWidget* parent)
    : QDialog(parent), current(current)
{
    setWindowTitle(QStringLiteral("Save Custom Job Profile"));
    setMinimumWidth(500);
    setStyleSheet(dialogStyleSheet(currentThemeId()));
    auto* layout = new QVBoxLayout(this);

    auto* group = new QGroupBox(QStringLiteral("Profile Identity & Capture Parameters"), this);
    auto* form = new QFormLayout(group);

    // A preset's name would be refused by acceptIfNamed, so the field starts empty for one. A
    // custom profile's name is filled in, so saving without changing it replaces that profile.
    nameEdit = new QLineEdit(current.builtIn ? QString() : current.name, group);
    nameEdit->setPlaceholderText(QStringLiteral("e.g. AP Vendor Invoices 300 DPI"));
    form->addRow(QStringLiteral("Profile Name:"), nameEdit);

    dpiCombo = new QComboBox(group);
    dpiCombo->addItem(QStringLiteral("200 DPI (Fast Archival)"), 200);
    dpiCombo->addItem(QStringLiteral("300 DPI (Standard OCR & Print)"), 300);
    dpiCombo->addItem(QStringLiteral("400 DPI (Fine Legal / Medical)"), 400);
    dpiCombo->addItem(QStringLiteral("600 DPI (Ultra-Fine Engineering)"), 600);
    // Looked up by item data rather than by row: 400 finds row 2. A resolution that is not in the
    // list, say 240, gives -1 and falls back to the 300 row, which is then also what gets saved.
    const int dpiRow = dpiCombo->findData(current.scanDpi);
    dpiCombo->setCurrentIndex(dpiRow >= 0 ? dpiRow : dpiCombo->findData(300));
    form->addRow(QStringLiteral("Target Scan / PDF DPI:"), dpiCombo);

    thresholdCombo = new QComboBox(group);
    thresholdCombo->addItem(QStringLiteral("Adaptive Medium (Recommended)"));
    thresholdCombo->addItem(QStringLiteral("Adaptive Light (Drop Faint Background)"));
    thresholdCombo->addItem(QStringLiteral("Adaptive Dark (Boost Faint Ink)"));
    // The level is only shown, not edited: profile() carries fixedThreshold over from current
    // whichever row is chosen.
    thresholdCombo->addItem(QStringLiteral("Fixed Threshold (%1)").arg(current.fixedThreshold));
    thresholdCombo->setCurrentIndex(thresholdRowOfMode(current.thresholdMode));
    form->addRow(QStringLiteral("Threshold Behavior:"), thresholdCombo);

    exportCombo = new QComboBox(group);
    exportCombo->addItem(QStringLiteral("Searchable 1-Bit PDF (.pdf)"));
    exportCombo->addItem(QStringLiteral("Multi-Page CCITT Group 4 TIFF (.tif)"));
    // The clamp keeps the row valid for a stored value outside the list; a value of 5 selects row
    // 1, where setting the index to 5 would leave the combo without a selection.
    exportCombo->setCurrentIndex(std::clamp(current.preferredExport, 0, 1));
    form->addRow(QStringLiteral("Preferred Quick-Export:"), exportCombo);

    // The numbers attached to the items equal their rows, and profile() reads the row. A new
    // engine therefore has to keep row and engine index the same; the handwriting mode combo below
    // follows the same rule.
    ocrEngineCombo = new QComboBox(group);
    ocrEngineCombo->addItem(QStringLiteral("Windows OCR (Fast Printed Text)"), 0);
    ocrEngineCombo->addItem(QStringLiteral("Offline Neural ICR (Print + Handwriting)"), 1);
    ocrEngineCombo->addItem(QStringLiteral("Auto (Neural ICR if Ready, else Windows)"), 2);
    ocrEngineCombo->setCurrentIndex(std::clamp(current.ocrEngineIndex, 0, 2));
    form->addRow(QStringLiteral("OCR Engine:"), ocrEngineCombo);

    icrModeCombo = new QComboBox(group);
    icrModeCombo->addItem(QStringLiteral("Auto (Cursive Fallback < 0.82)"), 0);
    icrModeCombo->addItem(QStringLiteral("Print Only (Fastest)"), 1);
    icrModeCombo->addItem(QStringLiteral("Handwriting (All Lines)"), 2);
    icrModeCombo->setCurrentIndex(std::clamp(current.icrModeIndex, 0, 2));
    form->addRow(QStringLiteral("Neural ICR Mode:"), icrModeCombo);

    embedOriginalsCheck = new QCheckBox(
        QStringLiteral("Embed original unaltered scan inside PDF (PDF/A-3b Compliance)"), group);
    embedOriginalsCheck->setToolTip(QStringLiteral(
        "Preserves the unaltered original color/grayscale scan and attaches it inside the "
        "exported PDF/A-3 file with a SHA-256 integrity hash for audit reconciliation and "
        "regulatory compliance. Off by default."));
    embedOriginalsCheck->setChecked(current.embedOriginalPdfA3);
    form->addRow(QStringLiteral("Compliance Archive:"), embedOriginalsCheck);
    layout->addWidget(group);

    // These settings have no control in the form; they reach the saved profile through the copy of
    // current.
    auto* note = new QLabel(QStringLiteral("Captures your current Style, Stroke Weight, Despeckle "
                                           "level, Searchable OCR option, and all active "
                                           "Auto-Cleanup on Import toggles."),
                            this);
    note->setWordWrap(true);
    note->setObjectName(QStringLiteral("mutedLabel"));
    note->setStyleSheet(QStringLiteral("font-size: 12px;"));
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* saveButton = new QPushButton(QStringLiteral("Save Profile"), this);
    saveButton->setObjectName(QStringLiteral("primaryActionBtn"));
    saveButton->setStyleSheet(
        QStringLiteral("background-color: #0284c7; color: white; border-color: #38bdf8;"));
    // Connected to acceptIfNamed instead of accept, so that a refused name leaves the dialog open
    // with the user's input intact.
    connect(saveButton, &QPushButton::clicked, this, &SaveJobProfileDialog::acceptIfNamed);
    buttons->addWidget(cancelButton);
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
}

SaveJobProfileDialog::~SaveJobProfileDialog() = default;

// Starts from the whole opening profile, so fields without a control keep their values. builtIn is
// always cleared: a profile derived from a preset becomes a custom one, which the caller can
// replace and the user can delete.
JobProfile SaveJobProfileDialog::profile() const
{
    JobProfile chosen = current;
    chosen.name = nameEdit->text().trimmed();
    chosen.builtIn = false;
    chosen.scanDpi = dpiCombo->currentData().toInt();
    // With no selection the index is -1; the range test keeps it from reading outside the
    // four-entry table and yields medium.
    const int thresholdRow = thresholdCombo->currentIndex();
    chosen.thresholdMode =
        thresholdRow >= 0 && thresholdRow < 4 ? kModeOfThresholdRow[thresholdRow] : 1;
    // The row is the stored value: 1 makes the quick export run the TIFF command, anything else
    // the PDF one.
    chosen.preferredExport = exportCombo->currentIndex();
    chosen.ocrEngineIndex = std::clamp(ocrEngineCombo->currentIndex(), 0, 2);
    chosen.icrModeIndex = std::clamp(icrModeCombo->currentIndex(), 0, 2);
    chosen.embedOriginalPdfA3 = embedOriginalsCheck->isChecked();
    return chosen;
}

// Checks the name in two steps, each with its own warning. The name of an existing custom profile
// passes on purpose, because the caller then replaces that profile.
void SaveJobProfileDialog::acceptIfNamed()
{
    // Trimmed exactly as in profile(), so the name tested is the name saved; a name of spaces only
    // counts as empty.
    const QString name = nameEdit->text().trimmed();
    if (name.isEmpty()) {
        warn(this, QStringLiteral("Profile Name Required"),
             QStringLiteral("Please enter a name for the custom job profile."));
        return;
    }
    if (isBuiltInJobProfileName(name)) {
        warn(this, QStringLiteral("Reserved Preset Name"),
             QStringLiteral("That name belongs to a built-in preset. Please choose a distinct "
                            "custom profile name."));
        return;
    }
    accept();
}

}  // namespace Tessivo
