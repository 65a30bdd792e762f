// The scan dialog "Scan Document (TWAIN / WIA)": scanner, paper feed, resolution, grey or
// colour, the scanner maker's own dialog and whether to skip this dialog next time.
//
// The dialog only collects choices; the scan feature keeps them and starts the scan after
// it closes (ScanFeature::openScanDialog). GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;

namespace Tessivo {

struct ScanDialogChoices {
    QString scanner;     // the scanner combo's text, trimmed
    int dpi = 300;       // 150, 200, 300, 400 or 600
    int sourceMode = 2;  // 0 flatbed, 1 feeder one side, 2 feeder both sides
    bool color = false;
    bool showNativeUi = false;
    bool skipDialog = false;
};

class ScanDialog : public QDialog {
    Q_OBJECT

public:
    // Opens on `start` (a DPI not offered opens on 300; a source mode not offered on the
    // first feed); `refreshScanners` fills the scanner combo now and again on "Refresh".
    ScanDialog(const ScanDialogChoices& start,
               std::function<void(QComboBox& scannerCombo)> refreshScanners, QWidget* parent);

    ScanDialogChoices choices() const;
    // Accepted through "Scan Now" rather than "Save Settings".
    bool scanRequested() const { return scanAsked; }

private:
    QComboBox* scannerCombo = nullptr;
    QComboBox* feedCombo = nullptr;
    QComboBox* resolutionCombo = nullptr;
    QComboBox* colorCombo = nullptr;
    QCheckBox* nativeUiBox = nullptr;
    QCheckBox* skipBox = nullptr;
    bool scanAsked = false;
};

}  // namespace Tessivo
