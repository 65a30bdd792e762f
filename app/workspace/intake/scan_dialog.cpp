/*
 * Builds the controls of the scan dialog from a starting set of choices and reads them back as a
 * new set. The feed, resolution and colour items carry their setting's value as item data, so
 * opening and reading go by value, not by label or position. The scanner combo is filled by the
 * caller's callback instead, and its text is the choice. Two buttons accept the dialog, and a flag
 * records which one asked for a scan. Nothing is stored here: the caller reads the result after
 * the dialog closes and before it is destroyed.
 */
#include "app/workspace/intake/scan_dialog.h"

#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_style_sheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tessivo {

namespace {

// Selects the first item whose data equals `value`; false when there is none.
bool selectByData(QComboBox& combo, const QVariant& value)
{
    // findData gives -1 when no item matches; the combo then keeps its current item and the caller
    // picks the fallback.
    const int index = combo.findData(value);
    if (index < 0) return false;
    combo.setCurrentIndex(index);
    return true;
}

}  // namespace

ScanDialog::ScanDialog(const ScanDialogChoices& start,
                       std::function<void(QComboBox& scannerCombo)> refreshScanners,
                       QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Scan Document (TWAIN / WIA)"));
    setMinimumWidth(470);
    setStyleSheet(dialogStyleSheet(currentThemeId()));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* form = new QFormLayout;
    form->setSpacing(10);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(form);

    scannerCombo = new QComboBox(this);
    scannerCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* refreshButton = new QPushButton(QStringLiteral("Refresh"), this);
    refreshButton->setToolTip(QStringLiteral("Re-scan connected TWAIN and WIA hardware scanners"));
    auto* scannerRow = new QHBoxLayout;
    scannerRow->setSpacing(6);
    scannerRow->addWidget(scannerCombo);
    scannerRow->addWidget(refreshButton);
    form->addRow(QStringLiteral("Scanner:"), scannerRow);
    // Calling an empty std::function throws, so without a callback the combo stays empty and the
    // button is left unconnected.
    if (refreshScanners) {
        refreshScanners(*scannerCombo);
        // The lambda holds its own copy of the callback, because the constructor's parameter is
        // gone by the time the button is clicked.
        connect(refreshButton, &QPushButton::clicked, this,
                [this, refreshScanners] { refreshScanners(*scannerCombo); });
    }

    feedCombo = new QComboBox(this);
    // The data is the source mode and differs from the row: mode 2 sits at row 1 and mode 0 at row
    // 2. Passing a mode to setCurrentIndex would select the wrong feed.
    feedCombo->addItem(QStringLiteral("ADF Single-Sided (Simplex)"), 1);
    feedCombo->addItem(QStringLiteral("ADF Double-Sided (Duplex)"), 2);
    feedCombo->addItem(QStringLiteral("Flatbed (Single Page)"), 0);
    if (!selectByData(*feedCombo, start.sourceMode)) feedCombo->setCurrentIndex(0);
    form->addRow(QStringLiteral("Feed / Sides:"), feedCombo);

    resolutionCombo = new QComboBox(this);
    resolutionCombo->addItem(QStringLiteral("150 DPI (Fast Draft)"), 150);
    resolutionCombo->addItem(QStringLiteral("200 DPI (Standard Archival)"), 200);
    resolutionCombo->addItem(QStringLiteral("300 DPI (Recommended)"), 300);
    resolutionCombo->addItem(QStringLiteral("400 DPI (Fine Print)"), 400);
    resolutionCombo->addItem(QStringLiteral("600 DPI (High Detail)"), 600);
    // Stored resolutions may lie between the offered ones: 250 matches nothing, so 300 is
    // selected, and accepting the dialog then returns 300. Row 0 is reached only if 300 is taken
    // off the list too.
    if (!selectByData(*resolutionCombo, start.dpi) && !selectByData(*resolutionCombo, 300))
        resolutionCombo->setCurrentIndex(0);
    form->addRow(QStringLiteral("Resolution:"), resolutionCombo);

    colorCombo = new QComboBox(this);
    colorCombo->addItem(QStringLiteral("8-bit Grayscale (Recommended for 1-Bit Cleaning)"), false);
    colorCombo->addItem(QStringLiteral("24-bit Color (For Hybrid Color MRC / Stamps)"), true);
    // The result can be ignored, as both values of the bool are offered.
    selectByData(*colorCombo, start.color);
    form->addRow(QStringLiteral("Color Mode:"), colorCombo);

    nativeUiBox = new QCheckBox(
        QStringLiteral("Show native scanner driver dialog (Brother / Canon / WIA UI)"), this);
    nativeUiBox->setChecked(start.showNativeUi);
    layout->addWidget(nativeUiBox);
    skipBox = new QCheckBox(
        QStringLiteral("Skip this dialog next time (Quick Scan with saved settings)"), this);
    skipBox->setChecked(start.skipDialog);
    layout->addWidget(skipBox);
    auto* hint = new QLabel(
        QStringLiteral("Tip: Leave native driver dialog unchecked for 1-click scanning using the "
                       "Resolution and Simplex/Duplex settings above, or check it to open your "
                       "scanner manufacturer's own dialog."),
        this);
    hint->setWordWrap(true);
    hint->setObjectName(QStringLiteral("mutedLabel"));
    hint->setStyleSheet(QStringLiteral("font-size: 11px;"));
    layout->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    auto* saveButton = new QPushButton(QStringLiteral("Save Settings"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* scanButton = new QPushButton(QStringLiteral("Scan Now"), this);
    scanButton->setObjectName(QStringLiteral("primaryActionBtn"));
    // Enter triggers this button unless another auto-default button has the focus.
    scanButton->setDefault(true);
    scanButton->setStyleSheet(QStringLiteral("font-weight: 700; padding: 6px 18px;"));
    buttons->addWidget(saveButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(scanButton);
    layout->addLayout(buttons);

    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(scanButton, &QPushButton::clicked, this, [this] {
        // Set before accept(), which emits its signals at once, so whoever handles them already
        // sees the flag.
        scanAsked = true;
        accept();
    });
}

ScanDialogChoices ScanDialog::choices() const
{
    ScanDialogChoices out;
    // An empty scanner list gives an empty name, which keepDialogChoices takes as leaving the
    // controller's selection alone.
    out.scanner = scannerCombo->currentText().trimmed();
    out.dpi = resolutionCombo->currentData().toInt();
    out.sourceMode = feedCombo->currentData().toInt();
    out.color = colorCombo->currentData().toBool();
    out.showNativeUi = nativeUiBox->isChecked();
    out.skipDialog = skipBox->isChecked();
    return out;
}

}  // namespace Tessivo
