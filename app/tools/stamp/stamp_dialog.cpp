/*
 * Builds the stamp settings form, keeps a one-line preview in step with it and reads the widgets
 * back into a settings value. The widgets are the only store while the dialog is open: the preview
 * and the caller both go through settings(), so they see the same trimming and clamping. Presets
 * and token buttons only change widgets, whose change signals then refresh the preview. The three
 * action buttons share one check before the dialog is accepted, and Cancel rejects it without
 * recording an action.
 */
#include "app/tools/stamp/stamp_dialog.h"

#include "app/shell/prompts.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/translation/ui_text_translation.h"
#include "core/imaging/qt/stamp/stamp_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace Tessivo {
namespace {

// One row of the preset list. The combo box is filled in table order, so a combo index is also an
// index into kPresets.
struct Preset {
    const char* item;
    const char* templateText;  // null: the template stays
    bool border;
};

// The double spaces are part of the texts.
const Preset kPresets[] = {
    {"Custom / Current Template", nullptr, false},
    {"Bates Number Only  ({BATES})", "{BATES}", false},
    {"Bates + Date  ({BATES}  |  {DATE})", "{BATES}  |  {DATE}", false},
    {"Received Date/Time  (RECEIVED {DATE} {TIME})", "RECEIVED {DATE} {TIME}", true},
    {"Legal Confidential  (CONFIDENTIAL  •  {BATES}  •  Pg {PAGE}/{TOTAL})",
     "CONFIDENTIAL  •  {BATES}  •  Pg {PAGE}/{TOTAL}", false},
    {"Accounting Approved  (APPROVED {DATE}  •  {BATES})", "APPROVED {DATE}  •  {BATES}", true},
};

// The row index is itself the value of StampSettings::position. Reordering these texts would
// change what an already stored position selects, and a change in their number needs the
// constructor's clamp to 0..5 changed with it.
const char* const kPositions[] = {
    "Bottom-Right Corner (Standard Bates)",
    "Bottom-Center Footer",
    "Bottom-Left Corner",
    "Top-Right Header",
    "Top-Center Header",
    "Top-Left Header",
};

// The label and the inserted text are kept apart because they can differ: "+ {PAGE}/{TOTAL}"
// inserts "Pg {PAGE}/{TOTAL}".
struct TokenButton {
    const char* label;
    const char* token;
};

const TokenButton kTokenButtons[] = {
    {"+ {BATES}", "{BATES}"},
    {"+ {DATE}", "{DATE}"},
    {"+ {TIME}", "{TIME}"},
    {"+ {PAGE}/{TOTAL}", "Pg {PAGE}/{TOTAL}"},
};

}  // namespace

// Each widget gets its starting value before its signals are connected to the preview, so building
// the form does not run the preview on widgets that do not exist yet. The single call at the end
// fills it.
StampDialog::StampDialog(const StampSettings& settings, bool hasPages, int pageCount,
                         QWidget* parent)
    : QDialog(parent), pageCount(std::max(pageCount, 1))
{
    setWindowTitle(QStringLiteral("Bates Numbering & Page Endorsements"));
    setMinimumWidth(580);
    setStyleSheet(dialogStyleSheet(currentThemeId()));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);

    auto* textGroup = new QGroupBox(QStringLiteral("Endorsement Template & Bates Sequence"), this);
    auto* textForm = new QFormLayout(textGroup);
    presetCombo = new QComboBox(textGroup);
    for (const Preset& preset : kPresets) presetCombo->addItem(QString::fromUtf8(preset.item));
    presetCombo->setCurrentIndex(0);
    // Connected once filled: building the dialog applies no preset.
    connect(presetCombo, &QComboBox::currentIndexChanged, this, &StampDialog::onPresetChanged);
    textForm->addRow(QStringLiteral("Quick Preset:"), presetCombo);

    templateEdit = new QLineEdit(settings.templateText, textGroup);
    templateEdit->setPlaceholderText(
        QStringLiteral("e.g. {BATES}  or  RECEIVED {DATE}  •  Pg {PAGE}/{TOTAL}"));
    textForm->addRow(QStringLiteral("Stamp Text:"), templateEdit);

    auto* tokenRow = new QHBoxLayout;
    for (const TokenButton& button : kTokenButtons) {
        auto* tokenButton = new QPushButton(QString::fromUtf8(button.label), textGroup);
        tokenButton->setStyleSheet(QStringLiteral("padding: 3px 8px; font-size: 11px;"));
        // The tokens are what the user types; they read the same in every language.
        tokenButton->setProperty("_tq_no_translate", true);
        // Captured by value below, since the click comes long after this loop variable is gone.
        const QString token = QString::fromUtf8(button.token);
        connect(tokenButton, &QPushButton::clicked, this, [this, token] { insertToken(token); });
        tokenRow->addWidget(tokenButton);
    }
    tokenRow->addStretch();
    textForm->addRow(QStringLiteral("Insert Token:"), tokenRow);

    prefixEdit = new QLineEdit(settings.batesPrefix, textGroup);
    prefixEdit->setPlaceholderText(QStringLiteral("e.g. DOC-2026- or EXH-A-"));
    textForm->addRow(QStringLiteral("Bates Prefix:"), prefixEdit);

    auto* numberRow = new QHBoxLayout;
    // Clamped so that the field opens with a number its validator accepts: a stored 0 is shown as
    // 1.
    nextNumberEdit = new QLineEdit(
        QString::number(std::clamp<qint64>(settings.startNumber, 1, kMaxBatesNumber)), textGroup);
    // One to twelve digits without a leading zero, so 1 to 999999999999. The validator still lets
    // the field be emptied while typing, and no button checks for that; settings() turns an empty
    // field into 1.
    nextNumberEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[1-9][0-9]{0,11}$")), nextNumberEdit));
    // textEdited fires for the user's edits but not for setText, unlike the textChanged signal
    // that drives the preview. The flag is never cleared, and it tells the caller whether this
    // number may replace the stored one.
    connect(nextNumberEdit, &QLineEdit::textEdited, this, [this] { numberTyped = true; });
    numberRow->addWidget(nextNumberEdit, 1);
    numberRow->addSpacing(12);
    numberRow->addWidget(new QLabel(QStringLiteral("Zero-Pad Digits:"), textGroup));
    digitsSpin = new QSpinBox(textGroup);
    digitsSpin->setRange(1, 12);
    digitsSpin->setValue(std::clamp(settings.zeroPadDigits, 1, 12));
    numberRow->addWidget(digitsSpin);
    textForm->addRow(QStringLiteral("Next Number:"), numberRow);

    autoIncrementCheck = new QCheckBox(
        QStringLiteral("Auto-increment starting Bates number after stamping batch"), textGroup);
    autoIncrementCheck->setChecked(settings.autoIncrement);
    textForm->addRow(QString(), autoIncrementCheck);
    layout->addWidget(textGroup);

    auto* placeGroup = new QGroupBox(QStringLiteral("Margin Placement & 1-Bit Legibility"), this);
    auto* placeForm = new QFormLayout(placeGroup);
    positionCombo = new QComboBox(placeGroup);
    for (const char* position : kPositions) positionCombo->addItem(QString::fromUtf8(position));
    // An index outside the list would leave the combo box with no selection, and settings() would
    // then return -1 as the position. With the clamp, -1 becomes 0 and 9 becomes 5.
    positionCombo->setCurrentIndex(std::clamp(settings.position, 0, 5));
    placeForm->addRow(QStringLiteral("Page Position:"), positionCombo);
    fontSizeSpin = new QSpinBox(placeGroup);
    // The range is set before the value because the spin box limits the value to it: a stored size
    // of 50 is shown, and read back, as 36. With the default range still in place it would not be
    // cut here.
    fontSizeSpin->setRange(7, 36);
    fontSizeSpin->setSuffix(QStringLiteral(" pt"));
    fontSizeSpin->setValue(settings.fontSizePt);
    placeForm->addRow(QStringLiteral("Font Size:"), fontSizeSpin);
    backingBoxCheck = new QCheckBox(
        QStringLiteral("Clear white backing rectangle behind stamp (ensures 1-bit readability)"),
        placeGroup);
    backingBoxCheck->setChecked(settings.whiteBackingBox);
    placeForm->addRow(backingBoxCheck);
    borderCheck = new QCheckBox(
        QStringLiteral("Draw crisp rectangular endorsement border around stamp"), placeGroup);
    borderCheck->setChecked(settings.drawBorder);
    placeForm->addRow(borderCheck);
    layout->addWidget(placeGroup);

    previewLabel = new QLabel(this);
    previewLabel->setAlignment(Qt::AlignCenter);
    previewLabel->setStyleSheet(QStringLiteral(
        "background-color: #f8fafc; color: #090d16; font-family: Consolas, monospace; "
        "font-size: 14px; font-weight: bold; padding: 10px; border-radius: 5px; border: 2px "
        "solid #0284c7;"));
    // The stamp text is shown as it will be printed; updateLivePreview translates the
    // words around it.
    previewLabel->setProperty("_tq_no_translate", true);
    layout->addWidget(previewLabel);

    // Each connection drops the signal's argument, as the slot reads all widgets again. Position,
    // font size, backing box and auto-increment are not connected: the preview shows the stamp's
    // text, not its placement or size.
    connect(templateEdit, &QLineEdit::textChanged, this, &StampDialog::updateLivePreview);
    connect(prefixEdit, &QLineEdit::textChanged, this, &StampDialog::updateLivePreview);
    connect(nextNumberEdit, &QLineEdit::textChanged, this, &StampDialog::updateLivePreview);
    connect(digitsSpin, &QSpinBox::valueChanged, this, &StampDialog::updateLivePreview);
    connect(borderCheck, &QCheckBox::toggled, this, &StampDialog::updateLivePreview);

    auto* buttons = new QHBoxLayout;
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    auto* saveButton = new QPushButton(QStringLiteral("Save Config Only"), this);
    connect(saveButton, &QPushButton::clicked, this, [this] { validateAndAccept(SaveOnly); });
    auto* selectedButton = new QPushButton(QStringLiteral("Stamp Selected Page(s)"), this);
    connect(selectedButton, &QPushButton::clicked, this,
            [this] { validateAndAccept(StampSelected); });
    // Here the plain name pageCount is the constructor's parameter; this-> reaches the member,
    // which is at least 1 and is also the preview's {TOTAL}.
    auto* allButton =
        new QPushButton(hasPages ? QStringLiteral("Stamp All %1 Page(s)").arg(this->pageCount)
                                 : QStringLiteral("Stamp All Pages"),
                        this);
    allButton->setStyleSheet(
        QStringLiteral("background-color: #0284c7; color: white; border-color: #38bdf8;"));
    connect(allButton, &QPushButton::clicked, this, [this] { validateAndAccept(StampAll); });
    // Without pages only the two stamping buttons are disabled, so the configuration can still be
    // saved.
    selectedButton->setEnabled(hasPages);
    allButton->setEnabled(hasPages);
    buttons->addWidget(saveButton);
    buttons->addWidget(selectedButton);
    buttons->addWidget(allButton);
    layout->addLayout(buttons);

    updateLivePreview();
}

StampDialog::~StampDialog() = default;

// Reads the widgets afresh on each call, so it also works in the middle of an edit, when the
// preview calls it. A number that does not parse gives 1 instead of failing.
StampSettings StampDialog::settings() const
{
    StampSettings s;
    s.templateText = templateEdit->text().trimmed();
    s.batesPrefix = prefixEdit->text();
    bool parsed = false;
    const qint64 number = nextNumberEdit->text().trimmed().toLongLong(&parsed);
    s.startNumber = parsed ? std::clamp<qint64>(number, 1, kMaxBatesNumber) : 1;
    s.zeroPadDigits = digitsSpin->value();
    s.autoIncrement = autoIncrementCheck->isChecked();
    // The row index needs no mapping, since kPositions is in the order of the position values.
    s.position = positionCombo->currentIndex();
    s.fontSizePt = fontSizeSpin->value();
    s.whiteBackingBox = backingBoxCheck->isChecked();
    s.drawBorder = borderCheck->isChecked();
    return s;
}

// Runs only when the selected row changes, so picking the same preset again does not restore a
// template edited since. Row 3, for example, sets "RECEIVED {DATE} {TIME}" and turns the border
// on; the prefix, number and digits stay.
void StampDialog::onPresetChanged(int index)
{
    // Row 0 has a null template, which would become an empty string and wipe the field. The lower
    // bound also covers -1, the index of a combo box with no selection.
    if (index < 1 || index >= static_cast<int>(std::size(kPresets))) return;
    templateEdit->setText(QString::fromUtf8(kPresets[index].templateText));
    borderCheck->setChecked(kPresets[index].border);
}

// The clock is read on each call and no timer runs, so a {TIME} in the preview stands still until
// the next edit.
void StampDialog::updateLivePreview()
{
    const StampSettings s = settings();
    const QString text =
        expandStampText(s, s.startNumber, 1, pageCount, QDateTime::currentDateTime());
    // The wording is translated with its %1 still in place, so the lookup key does not vary with
    // the stamp. The text goes in through a single arg call, so a "%1" typed into the template is
    // not replaced in turn.
    previewLabel->setText(
        translateUiText(QStringLiteral("Page 1 Preview:   %1"))
            .arg(text.isEmpty() ? translateUiText(QStringLiteral("(empty)")) : text));
}

// All three action buttons come through here, so a blank template cannot be saved either. The test
// trims as settings() does: a template of spaces counts as empty.
void StampDialog::validateAndAccept(int chosen)
{
    if (templateEdit->text().trimmed().isEmpty()) {
        showMessage(this, QMessageBox::Warning, QStringLiteral("Empty Stamp"),
                    QStringLiteral("Please enter stamp text or choose a preset."));
        return;
    }
    // Set before accept(), which ends the modal run; the caller reads chosenAction() right after
    // it.
    action = chosen;
    accept();
}

// The insertion raises textChanged, which refreshes the preview. Focus goes back from the clicked
// button to the template, so typing can go on after the token.
void StampDialog::insertToken(const QString& token)
{
    templateEdit->insert(token);
    templateEdit->setFocus();
}

}  // namespace Tessivo
