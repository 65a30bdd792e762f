// The Bates and endorsement stamp settings dialog: quick presets, token buttons and a live
// preview of page 1, ending in one of three choices (save only, stamp the selected pages,
// stamp every page).
//
// Run modally by StampingFeature::openDialog, which reads settings(), chosenAction() and
// nextNumberTyped() after an Accepted run and carries the choice out itself. Builds on the
// stamp settings and text expansion of the imaging core (core/imaging/stamp). GUI thread
// only.
#pragma once

#include "core/imaging/qt/stamp/stamp_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace Tessivo {

class StampDialog : public QDialog {
    Q_OBJECT

public:
    // What an accepted run asks for.
    enum Action { NoAction = 0, SaveOnly = 1, StampSelected = 2, StampAll = 3 };

    // Shows `settings` (the number and digit count clamped to their ranges). `hasPages`
    // false disables both stamping buttons; `pageCount` (counted as at least 1) is {TOTAL}
    // in the preview and the number on the stamp-all button.
    StampDialog(const StampSettings& settings, bool hasPages, int pageCount,
                QWidget* parent = nullptr);
    ~StampDialog() override;

    // The widgets read back: the template trimmed, the prefix as typed, the next number
    // parsed and clamped to 1..999999999999 (1 when the field holds no number); fields the
    // dialog does not show keep their defaults.
    StampSettings settings() const;
    // The button that accepted the dialog; NoAction before one did.
    int chosenAction() const { return action; }
    // True once the user edited the next-number field (typing, pasting, deleting), even
    // back to the number it showed; presets and code never set it.
    bool nextNumberTyped() const { return numberTyped; }

private slots:
    // Items 1..5 replace the template and set the border; item 0 changes nothing.
    void onPresetChanged(int index);
    // "Page 1 Preview:   <text>" with the settings as they stand, page 1 of pageCount and
    // the current date and time; "(empty)" for an empty text.
    void updateLivePreview();

private:
    // Warns "Empty Stamp" and stays open for a blank template; otherwise remembers
    // `chosen` and accepts.
    void validateAndAccept(int chosen);
    // Puts `token` at the template's cursor (over its selection) and focuses it.
    void insertToken(const QString& token);

    int pageCount = 1;
    int action = NoAction;
    bool numberTyped = false;
    QComboBox* presetCombo = nullptr;
    QLineEdit* templateEdit = nullptr;
    QLineEdit* prefixEdit = nullptr;
    QLineEdit* nextNumberEdit = nullptr;
    QSpinBox* digitsSpin = nullptr;
    QCheckBox* autoIncrementCheck = nullptr;
    QComboBox* positionCombo = nullptr;
    QSpinBox* fontSizeSpin = nullptr;
    QCheckBox* backingBoxCheck = nullptr;
    QCheckBox* borderCheck = nullptr;
    QLabel* previewLabel = nullptr;

    friend class StampDialogTestAccess;
};

}  // namespace Tessivo
