// The dialog in which the user names a custom job profile and adjusts its resolution,
// threshold rule, quick export, OCR engine, handwriting mode and original embedding; the
// rest comes from the profile it is opened with (the window's current settings).
//
// Run modally by MainWindow::onSaveJobProfile, which reads profile() after an Accepted run.
// "Save Profile" accepts only a name that is not empty and not a preset's name (ignoring
// case), after trimming; otherwise it warns and the dialog stays open. GUI thread only.
#pragma once

#include "app/shell/job_profile.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Tessivo {

class SaveJobProfileDialog : public QDialog {
public:
    // Shows `current`; the name stays empty when `current` is a preset.
    SaveJobProfileDialog(const JobProfile& current, QWidget* parent = nullptr);
    ~SaveJobProfileDialog() override;

    // The profile it was opened with, with the choices of the dialog: a custom profile
    // named by the trimmed name. Meaningful after the dialog was accepted.
    JobProfile profile() const;

    QLineEdit* nameEdit = nullptr;
    QComboBox* dpiCombo = nullptr;        // item data: dots per inch
    QComboBox* thresholdCombo = nullptr;  // medium, light, dark, fixed
    QComboBox* exportCombo = nullptr;     // index: preferredExport
    QComboBox* ocrEngineCombo = nullptr;  // index: ocrEngineIndex
    QComboBox* icrModeCombo = nullptr;    // index: icrModeIndex
    QCheckBox* embedOriginalsCheck = nullptr;

private:
    void acceptIfNamed();

    JobProfile current;
};

}  // namespace Tessivo
