// The OCR preferences: engine, neural recogniser mode, compute device and model folder, with
// the model folder's status and a way into the model pack manager.
//
// Run modally by OcrPreferencesFeature::openDialog, which reads the result straight from
// the widgets after an Accepted run: each combo's current item data (int) and the folder
// text, trimmed. GUI thread only.
#pragma once

#include "core/recognition/qt/ocr_settings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace Tessivo {

class OcrPreferencesDialog : public QDialog {
public:
    // Shows `settings` and the model status at once. Combos are selected by item data; a
    // value no item carries selects the first row.
    OcrPreferencesDialog(const OcrSettings& settings, QWidget* parent = nullptr);
    ~OcrPreferencesDialog() override;

    // Recomputes the status line for the folder as typed (trimmed; empty: the default).
    void refreshModelStatus();

    QComboBox* engineCombo = nullptr;
    QComboBox* icrModeCombo = nullptr;
    QComboBox* deviceCombo = nullptr;  // DirectML is shown second, stored as 2
    QLineEdit* modelDirEdit = nullptr;
    QLabel* modelStatusLabel = nullptr;

private:
    void browseModelDir();
    void manageModels();
};

}  // namespace Tessivo
