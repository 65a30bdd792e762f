// The auto-split dialog, "Batch Document Separation & Auto-Splitting": one rule that sets the
// document starts of the whole batch (every N pages, blank separator sheets, separator sheets
// or a header keyword, separator barcodes, or clear all starts) and the fallback stem prefix
// of documents without a name of their own.
//
// The dialog only collects the rule; the main window applies it after the dialog closes
// (AutoSplitFeature). GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace Tessivo {

// One auto-split rule as the dialog returns it.
struct SplitRule {
    // 0 every N pages, 1 blank separator sheets, 2 separator sheets or header keyword,
    // 3 separator barcodes, 4 clear all document starts.
    int mode = 0;
    int pagesPerDocument = 2;           // N of mode 0, at least 1
    bool removeBlankSeparators = true;  // mode 1 deletes the blank sheets
    // Mode 2, trimmed; empty: only pages flagged as separator sheets split.
    QString headerKeyword = QStringLiteral("SEPARATOR");
    bool removePatchSheets = false;              // mode 2 deletes the separator pages
    QString barcodePrefix;                       // mode 3, trimmed; empty matches every barcode
    bool nameFromBarcode = true;                 // mode 3 names documents after their barcode
    bool removeBarcodeSheets = false;            // mode 3 deletes the barcode pages
    QString stemPrefix = QStringLiteral("Doc");  // trimmed, never empty
};

class SplitBatchDialog : public QDialog {
    Q_OBJECT

public:
    // `pageCount` bounds N (1..max(1, pageCount)) and with `documentCount` fills the
    // introduction; `stem` trimmed (or "Doc" when that is empty) starts the stem prefix.
    SplitBatchDialog(int pageCount, int documentCount, const QString& stem, QWidget* parent);

    // The rule the widgets hold now.
    SplitRule rule() const;

public slots:
    // Enables the options of the chosen rule only; the stem prefix unless clearing.
    void updateControlStates();

private:
    QRadioButton* ruleRadios[5] = {};  // by SplitRule::mode
    QSpinBox* pagesSpin = nullptr;
    QCheckBox* removeBlankBox = nullptr;
    QCheckBox* removePatchBox = nullptr;
    QCheckBox* nameFromBarcodeBox = nullptr;
    QCheckBox* removeBarcodeBox = nullptr;
    QLineEdit* keywordEdit = nullptr;
    QLineEdit* prefixEdit = nullptr;
    QLineEdit* stemEdit = nullptr;
};

}  // namespace Tessivo
