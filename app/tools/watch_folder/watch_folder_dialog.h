// The watch-folder settings form: the intake and output folders and every processing
// choice of the watch-folder batch (watch_folder_settings.h).
//
// Run modally by MainWindow::onConfigureWatchFolder with the batch worker's current
// settings; after an Accepted run the caller reads settings() and hands it to the worker.
// The dialog stores nothing and starts nothing. GUI thread only.
#pragma once

#include "app/intake/watch/watch_folder_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Tessivo {

class WatchFolderDialog : public QDialog {
public:
    // Shows `settings`. A combo value beyond its rows shows the last row, one below 0 the
    // first; the output format is shown as it is.
    WatchFolderDialog(const WatchFolderSettings& settings, QWidget* parent = nullptr);
    ~WatchFolderDialog() override;

    // A fresh record with the trimmed folder texts, each combo's row and each check state.
    WatchFolderSettings settings() const;

    // "Save Watch Settings": accepts unless a folder is blank ("Missing Folders") or both
    // name the same folder once made absolute and cleaned, in any letter case ("Invalid
    // Folders"); a warning leaves the dialog open with the inputs as typed.
    void validateAndAccept();

    QLineEdit* intakeEdit = nullptr;
    QLineEdit* outputEdit = nullptr;
    QComboBox* formatCombo = nullptr;
    QComboBox* styleCombo = nullptr;
    QComboBox* despeckleCombo = nullptr;
    QCheckBox* ocrLayerCheck = nullptr;
    QComboBox* engineCombo = nullptr;
    QComboBox* icrModeCombo = nullptr;
    QCheckBox* autoOrientCheck = nullptr;
    QCheckBox* autoDeskewCheck = nullptr;
    QCheckBox* cleanBordersCheck = nullptr;
    QCheckBox* punchHolesCheck = nullptr;
    QCheckBox* bleedThroughCheck = nullptr;
    QCheckBox* skipBlankCheck = nullptr;
    QCheckBox* stampCheck = nullptr;
    QComboBox* structuredDataCombo = nullptr;

private:
    // The "Browse..." of one folder edit: a chosen folder replaces its text.
    void browseInto(QLineEdit* edit, const QString& caption);
};

}  // namespace Tessivo
