// The page cleanup panel, "Page Cleanup & Document Style Checklist": a style, stroke and
// despeckle level, any of seven cleanup operations, the pages to run them on and the
// automatic cleanups of future imports and scans. The main window applies the choices
// (CleanupPanelFeature) each time the panel asks for it; the panel itself
// changes nothing. GUI thread only.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace Tessivo {

// What the panel holds when one of its apply buttons is pressed.
struct PageCleanupChoices {
    int styleIndex = 0;      // 0..2
    int strokeIndex = 0;     // 0..2
    int despeckleIndex = 0;  // 0..3
    // The cleanup operations, run in the order clean borders, crop borders, punch holes,
    // bleed-through, orient, deskew; blank pages are removed after the run.
    bool autoOrient = false;
    bool autoDeskew = false;
    bool cleanBorders = false;
    bool cropBorders = false;
    bool punchHoles = false;
    bool bleedThrough = false;
    bool removeBlankPages = false;
    bool allPages = false;  // else the selected pages (or the current page)
    // The automatic cleanups of page intake.
    bool importAutoOrient = false;
    bool importAutoDeskew = false;
    bool importCleanBorders = false;
    bool importPunchHoles = false;
    bool importSkipBlank = false;
};

class PageCleanupPanelDialog : public QDialog {
    Q_OBJECT

public:
    // `initial` gives the starting style, stroke, despeckle and import cleanups (the seven
    // operations always start unchecked); `selectedCount` and `pageCount` name the scopes.
    // The whole batch is the starting scope when it holds more than one page and at most
    // one is selected.
    PageCleanupPanelDialog(const PageCleanupChoices& initial, int selectedCount, int pageCount,
                           QWidget* parent);

    PageCleanupChoices choices() const;
    // Enables or disables the three buttons, so that no second apply starts while one runs.
    void setButtonsEnabled(bool enabled);

signals:
    // "Apply (Keep Open)" or "Apply && Close" (which then accepts the panel).
    void applyRequested();

private:
    QComboBox* styleCombo = nullptr;
    QComboBox* strokeCombo = nullptr;
    QComboBox* despeckleCombo = nullptr;
    QCheckBox* operationBoxes[7] = {};
    QRadioButton* selectionRadio = nullptr;
    QRadioButton* allPagesRadio = nullptr;
    QCheckBox* importBoxes[5] = {};
    QPushButton* applyButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* applyCloseButton = nullptr;
};

}  // namespace Tessivo
