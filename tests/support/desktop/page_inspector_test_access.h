// The desktop tests' way to the controls of the main window's inspector (PageInspector
// names this class its friend); the window's own is MainWindowTestAccess::inspector.
#pragma once

#include "app/shell/inspector/page_inspector.h"

namespace Tessivo {

class PageInspectorTestAccess {
public:
    // The widget that holds the four cards, below the header line.
    static QWidget* body(PageInspector& p) { return p.body; }
    static QLabel* headerLabel(PageInspector& p) { return p.headerLabel; }
    static QComboBox* styleCombo(PageInspector& p) { return p.styleCombo; }
    static QSlider* thresholdSlider(PageInspector& p) { return p.thresholdSlider; }
    static QLabel* thresholdValueLabel(PageInspector& p) { return p.thresholdValueLabel; }
    static QComboBox* strokeCombo(PageInspector& p) { return p.strokeCombo; }
    static QComboBox* despeckleCombo(PageInspector& p) { return p.despeckleCombo; }
    static QPushButton* applyToAllButton(PageInspector& p) { return p.applyToAllButton; }
    static QRadioButton* scopeSelectedRadio(PageInspector& p) { return p.scopeSelectedRadio; }
    static QRadioButton* scopeAllRadio(PageInspector& p) { return p.scopeAllRadio; }
    static QLabel* toolHintLabel(PageInspector& p) { return p.toolHintLabel; }
    static QComboBox* ocrEngineCombo(PageInspector& p) { return p.ocrEngineCombo; }
    static QPushButton* modelsButton(PageInspector& p) { return p.modelsButton; }
    static qint64& lastLiveRepaintNs(PageInspector& p) { return p.lastLiveRepaintNs; }
    static qint64 liveThresholdClockNs(const PageInspector& p)
    {
        return p.liveThresholdClock.nsecsElapsed();
    }
};

}  // namespace Tessivo
