// ExportDialog: the modal "Export Cleaned Document Batch" dialog, where the user chooses the
// output, its options, the pages and the destination. It yields a UnifiedExportOptions and
// remembers the folder, PDF encoding, PDF/A choice and author ("export/..." keys; reads fall
// back to the older settings store). Run on the stack of the opening command; GUI thread.
#pragma once

#include "app/tools/export/unified_export_options.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Tessivo {

class ExportDialog : public QDialog {
    Q_OBJECT

public:
    // `selectedPages`: the count of MainWindow::selectedPageRows; `baseName` is trimmed
    // ("Tessivo_Batch" when empty); `initialFormat` the first output kind (0..3);
    // `documentCount` the batch's split documents (at least 1 is kept).
    ExportDialog(int totalPages, int selectedPages, const QString& baseName, int initialFormat,
                 bool searchableOcr, QWidget* parent, int documentCount, bool embedOriginals);
    ~ExportDialog() override;

    // The request the dialog's state describes; read after it was accepted.
    UnifiedExportOptions options() const;

    // Proposes the destination for the current format: the remembered folder for folder
    // outputs, else a file named after the typed or base name inside it.
    void updateDestinationPath();
    // "Export Now": nothing for an empty destination; else stores the settings and accepts.
    void saveSettings();

private slots:
    void onFormatChanged(int index);
    void onBrowseClicked();

private:
    // The groups of the dialog, top to bottom (export_dialog_layout.cpp); each sets the
    // members of its controls.
    QGroupBox* buildFormatGroup(int initialFormat, bool searchableOcr, bool embedOriginals);
    QWidget* buildPageFilesRow(QWidget* formatGroup);
    QWidget* buildPdfOptionsPanel(QWidget* formatGroup, bool searchableOcr, bool embedOriginals);
    QGroupBox* buildMetadataGroup();
    QGroupBox* buildPagesGroup();
    QGroupBox* buildDestinationGroup(QPushButton*& browseButton, QPushButton*& desktopButton);
    QHBoxLayout* buildButtons(QPushButton*& cancelButton, QPushButton*& exportButton);

    bool splitOutput() const;
    bool folderOutput() const;

    int totalPages = 0;
    int selectedPages = 0;
    int documentCount = 1;
    QString baseName;
    QString lastDirectory;
    QComboBox* formatCombo = nullptr;
    QWidget* pageFormatRow = nullptr;
    QComboBox* pageFormatCombo = nullptr;
    QLineEdit* prefixEdit = nullptr;
    QWidget* pdfOptionsPanel = nullptr;
    QComboBox* encodingCombo = nullptr;
    QCheckBox* pdfACheck = nullptr;
    QCheckBox* originalsCheck = nullptr;
    QCheckBox* ocrCheck = nullptr;
    QGroupBox* metadataGroup = nullptr;
    QLineEdit* titleEdit = nullptr;
    QLineEdit* authorEdit = nullptr;
    QLineEdit* subjectEdit = nullptr;
    QLineEdit* keywordsEdit = nullptr;
    QRadioButton* allPagesRadio = nullptr;
    QRadioButton* selectedRadio = nullptr;
    QCheckBox* splitCheck = nullptr;
    QWidget* splitPrefixRow = nullptr;
    QLineEdit* splitPrefixEdit = nullptr;
    QLabel* descriptionLabel = nullptr;
    QLabel* destinationLabel = nullptr;
    QLineEdit* destinationEdit = nullptr;

    friend class ExportDialogTestAccess;
};

}  // namespace Tessivo
