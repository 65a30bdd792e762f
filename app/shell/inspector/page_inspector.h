// PageInspector: the main window's right-hand dock, "Enhancement && Cleanup Inspector": a
// header line naming the current page and four cards (document style and threshold, page
// cleanup, zone tools, and stamps, search and OCR). It owns its controls and knows neither
// the window nor the batch: the window shows its state here (showPage, showBatch, ...) and
// connects the signals below to its commands. Showing state never emits a signal; only the
// user's (or a test's) use of a control does.
//
// Builds on the inspector cards (inspector_card.h), the dock title bar, the themed icons and
// the interface translation of the shell. GUI thread only.
#pragma once

#include "app/shell/viewer_tool.h"

#include <QDockWidget>
#include <QElapsedTimer>

#include <array>

class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace Tessivo {

struct BatchPage;
struct ThemePalette;

class PageInspector : public QDockWidget {
    Q_OBJECT

public:
    // `zoneTools`: the canvas tool actions in ViewerTool order (pan, crop, erase, redact),
    // owned by the caller and kept alive as long as the inspector; each shows as a button of
    // the zone tool card, a null one is left out. `ocrEngine`: the engine (0..2) the engine
    // combo shows from the start. `parent` owns the inspector.
    PageInspector(const std::array<QAction*, 4>& zoneTools, int ocrEngine, QWidget* parent);

    // The choices the controls show: style 0..2, stroke 0..2, despeckle 0..3, threshold on
    // the slider 15..245.
    int styleIndex() const;
    int strokeIndex() const;
    int despeckleIndex() const;
    int threshold() const;
    // True while the user holds the threshold slider's handle.
    bool thresholdDragging() const;
    // True when the cleanup card's scope is "All Pages" (else the selected pages).
    bool wholeBatchScope() const;

    // The header line for an empty batch.
    void showNoPage();
    // `page`, row `row` (0-based) of `pageCount` pages of which `selectedCount` are
    // selected: the header line, and its style, stroke, despeckle and threshold, each index
    // clamped to its control's range (the label shows the threshold as given).
    void showPage(const BatchPage& page, int row, int pageCount, int selectedCount);
    // What depends on the batch's size: the controls that need pages are enabled for
    // `pageCount` > 0, the "All" scope and the apply button name the count, the selected
    // scope names `selectedCount` from 2 up.
    void showBatch(int pageCount, int selectedCount);
    // Style, stroke and despeckle, each clamped to its control's range.
    void showStyle(int style, int stroke, int despeckle);
    // The engine combo's item of `engine` (the first item for an unknown one).
    void showOcrEngine(int engine);
    // "Models: Ready" on the models button, else "Models...".
    void showModelsReady(bool ready);
    // The threshold label's text, the slider left where it is.
    void showThresholdValue(int value);
    // `threshold`, clamped to 15..245 on the slider and on the label, while pages are
    // produced; the slider is enabled. Forces at most one repaint per 25 ms.
    void showLiveThreshold(int threshold);
    // The zone tool card's one-line hint for `tool` (the pan hint for an unknown tool).
    void showToolHint(ViewerTool tool);
    // The header line's colours from `palette`.
    void applyTheme(const ThemePalette& palette);
    // Selects style `index` (0..2) as the user would: styleChanged follows when it differs.
    void selectStyle(int index);

signals:
    // The style card: an item chosen in a combo (its row), the slider pressed, moved (its
    // value, also while held) and released, a threshold preset (0 light, 1 medium, 2 dark).
    void styleChanged(int index);
    void strokeChanged(int index);
    void despeckleChanged(int index);
    void thresholdDragStarted();
    void thresholdChanged(int value);
    void thresholdDragFinished();
    void thresholdPresetChosen(int level);
    void applyToAllRequested();
    // The engine combo: the engine (0..2) of the chosen item.
    void ocrEngineChanged(int engine);

    // The cleanup card's buttons.
    void rotateLeftRequested();
    void rotateRightRequested();
    void autoOrientRequested();
    void autoDeskewRequested();
    void cleanBordersRequested();
    void cropBordersRequested();
    void punchHolesRequested();
    void bleedThroughRequested();
    void removeBlankPagesRequested();
    void cleanupChecklistRequested();

    // The stamp, search and OCR card's buttons.
    void stampDialogRequested();
    void quickStampRequested();
    void searchRedactRequested();
    void pageOcrTextRequested();
    void summaryRequested();
    void modelsRequested();

private:
    // The threshold slider's range.
    static constexpr int kThresholdMin = 15;
    static constexpr int kThresholdMax = 245;

    // The cards (page_inspector_cards.cpp).
    QWidget* buildStyleCard(QWidget* body);
    void addThresholdControls(QWidget* card, QBoxLayout* layout);
    QWidget* buildCleanupCard(QWidget* body);
    QWidget* buildZoneToolCard(QWidget* body, const std::array<QAction*, 4>& zoneTools);
    QWidget* buildStampSearchCard(QWidget* body, int ocrEngine);
    void addOcrEngineControls(QWidget* card, QBoxLayout* layout, int ocrEngine);

    QWidget* body = nullptr;  // the four cards, below the header line
    QLabel* headerLabel = nullptr;
    QComboBox* styleCombo = nullptr;
    QSlider* thresholdSlider = nullptr;
    QLabel* thresholdValueLabel = nullptr;
    QComboBox* strokeCombo = nullptr;
    QComboBox* despeckleCombo = nullptr;
    QPushButton* applyToAllButton = nullptr;
    QRadioButton* scopeSelectedRadio = nullptr;
    QRadioButton* scopeAllRadio = nullptr;
    QLabel* toolHintLabel = nullptr;
    QComboBox* ocrEngineCombo = nullptr;
    QPushButton* modelsButton = nullptr;
    QElapsedTimer liveThresholdClock;  // started with the inspector
    qint64 lastLiveRepaintNs = -100000000;

    // Tests reach the controls through this.
    friend class PageInspectorTestAccess;
};

}  // namespace Tessivo
