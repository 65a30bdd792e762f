/*
 * Lays out the inspector dock and moves state between its controls and the window. The constructor
 * stacks a header line and the cards in a scroll area; the card builders create the controls that
 * the getters and show methods then use without null checks. The show methods block a control's
 * signals while they set a value that would otherwise be reported as the user's choice, whereas
 * selectStyle leaves them on. Threshold updates during page production take their own path,
 * showLiveThreshold, which paints at once but at a limited rate.
 */
#include "app/shell/inspector/page_inspector.h"

#include "app/shell/batch/batch_page.h"
#include "app/shell/dock_title_bar.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/translation/widget_retranslation.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace Tessivo {

namespace {

// Selects a row without currentIndexChanged reaching the inspector's signals. Out-of-range rows go
// to the nearest end: in a combo of three items 7 selects row 2 and -1 selects row 0. An empty
// combo is left alone, since std::clamp needs an upper bound that is not below the lower one.
void showIndexSilently(QComboBox* combo, int index)
{
    if (combo->count() == 0) return;
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(std::clamp(index, 0, combo->count() - 1));
}

}  // namespace

// A scrolled column of the header line and the four cards.
PageInspector::PageInspector(const std::array<QAction*, 4>& zoneTools, int ocrEngine,
                             QWidget* parent)
    : QDockWidget(QStringLiteral("Enhancement && Cleanup Inspector"), parent)
{
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    installDockTitleBar(this);
    auto* scroll = new QScrollArea(this);
    // The content follows the viewport's width, so the wrapping labels fold instead of needing a
    // horizontal scroll bar, which is switched off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(332);
    scroll->setMaximumWidth(380);

    auto* content = new QWidget(scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(8, 8, 12, 10);
    contentLayout->setSpacing(8);
    headerLabel = new QLabel(QStringLiteral("No Document Loaded — Ready for Intake"), content);
    headerLabel->setWordWrap(true);
    headerLabel->setStyleSheet(QStringLiteral(
        "background-color: #111c30; color: #cbd5e1; border: 1px solid #1e3a5f; border-radius: "
        "6px; padding: 6px 8px; font-size: 11px; font-weight: 600;"));
    body = new QWidget(content);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(8);
    contentLayout->addWidget(headerLabel);
    contentLayout->addWidget(body);
    contentLayout->addStretch(1);

    // The order of these calls is the order of the cards on screen. They also create the combos,
    // slider, labels and buttons that the other methods dereference, so none of those methods may
    // run before this point.
    bodyLayout->addWidget(buildStyleCard(body));
    bodyLayout->addWidget(buildCleanupCard(body));
    bodyLayout->addWidget(buildZoneToolCard(body, zoneTools));
    bodyLayout->addWidget(buildStampSearchCard(body, ocrEngine));

    scroll->setWidget(content);
    setWidget(scroll);
    // showLiveThreshold reads this clock, and an elapsed time is only defined once the timer has
    // been started.
    liveThresholdClock.start();
}

int PageInspector::styleIndex() const
{
    // A combo with nothing selected reports -1, which the clamp turns into 0, so callers can use
    // the result as a style number directly. The stroke and despeckle getters do the same.
    return std::clamp(styleCombo->currentIndex(), 0, 2);
}

int PageInspector::strokeIndex() const
{
    return std::clamp(strokeCombo->currentIndex(), 0, 2);
}

int PageInspector::despeckleIndex() const
{
    return std::clamp(despeckleCombo->currentIndex(), 0, 3);
}

int PageInspector::threshold() const
{
    return thresholdSlider->value();
}

bool PageInspector::thresholdDragging() const
{
    return thresholdSlider->isSliderDown();
}

bool PageInspector::wholeBatchScope() const
{
    return scopeAllRadio->isChecked();
}

void PageInspector::showNoPage()
{
    setTranslatedText(headerLabel,
                      QStringLiteral("No Document Loaded — Ready for Scan or File Drop"));
}

void PageInspector::showPage(const BatchPage& page, int row, int pageCount, int selectedCount)
{
    // One selected page, or none, gets the page line; from two up the line names the selection.
    // Row 0 of 12 reads "Page 1 of 12". The source name is filled in last, so a "%1" inside a file
    // name is not taken for a placeholder.
    if (selectedCount < 2) {
        setTranslatedText(
            headerLabel,
            QStringLiteral("Page %1 of %2 • %3")
                .arg(row + 1)
                .arg(pageCount)
                .arg(page.sourceName.isEmpty() ? QStringLiteral("Scanned Page") : page.sourceName));
    } else {
        setTranslatedText(headerLabel,
                          QStringLiteral("Editing %1 Selected Pages (Active: Page %2 of %3)")
                              .arg(selectedCount)
                              .arg(row + 1)
                              .arg(pageCount));
    }
    showStyle(page.styleIndex, page.strokeIndex, page.despeckleIndex);
    {
        // Blocked before setRange as well as setValue, because a new range can itself move the
        // value and emit thresholdChanged. A page threshold of 250 puts the slider at 245, while
        // the label below shows 250.
        const QSignalBlocker blocker(thresholdSlider);
        thresholdSlider->setRange(kThresholdMin, kThresholdMax);
        thresholdSlider->setValue(std::clamp(page.currentThreshold, kThresholdMin, kThresholdMax));
    }
    showThresholdValue(page.currentThreshold);
}

void PageInspector::showBatch(int pageCount, int selectedCount)
{
    const bool hasPages = pageCount > 0;
    thresholdSlider->setEnabled(hasPages);
    applyToAllButton->setEnabled(hasPages);
    setTranslatedText(applyToAllButton,
                      hasPages
                          ? QStringLiteral("Apply Style && Threshold to All (%1)").arg(pageCount)
                          : QStringLiteral("Apply Style && Threshold to All Pages"));
    setTranslatedText(scopeAllRadio, hasPages ? QStringLiteral("All (%1)").arg(pageCount)
                                              : QStringLiteral("All Pages"));
    setTranslatedText(scopeSelectedRadio, selectedCount < 2
                                              ? QStringLiteral("Current Page")
                                              : QStringLiteral("Selected (%1)").arg(selectedCount));
}

void PageInspector::showStyle(int style, int stroke, int despeckle)
{
    showIndexSilently(styleCombo, style);
    showIndexSilently(strokeCombo, stroke);
    showIndexSilently(despeckleCombo, despeckle);
}

void PageInspector::showOcrEngine(int engine)
{
    // The engine is looked up by item data, not by row. findData gives -1 for an unknown engine,
    // which becomes row 0; the blocker keeps that fallback from being emitted as ocrEngineChanged.
    const QSignalBlocker blocker(ocrEngineCombo);
    ocrEngineCombo->setCurrentIndex(std::max(0, ocrEngineCombo->findData(engine)));
}

void PageInspector::showModelsReady(bool ready)
{
    modelsButton->setText(ready ? QStringLiteral("Models: Ready") : QStringLiteral("Models..."));
}

// The slider is not wired to this label inside the inspector, so a drag alone leaves the old
// number standing until the receiver of thresholdChanged calls here.
void PageInspector::showThresholdValue(int value)
{
    thresholdValueLabel->setText(QString::number(value));
}

void PageInspector::showLiveThreshold(int threshold)
{
    const qint64 now = liveThresholdClock.nsecsElapsed();
    const int value = std::clamp(threshold, kThresholdMin, kThresholdMax);
    {
        const QSignalBlocker blocker(thresholdSlider);
        if (!thresholdSlider->isEnabled()) thresholdSlider->setEnabled(true);
        if (thresholdSlider->minimum() != kThresholdMin ||
            thresholdSlider->maximum() != kThresholdMax)
            thresholdSlider->setRange(kThresholdMin, kThresholdMax);
        thresholdSlider->setValue(value);
    }
    showThresholdValue(value);

    // A watch-folder run can produce many pages a second; painting each would stall the
    // GUI thread, and the next normal update shows the value anyway.
    if (now - lastLiveRepaintNs < 25'000'000) return;
    // Moves only when a repaint is due, so skipped calls do not postpone the next one. After a
    // repaint at 40 ms, a call at 55 ms is skipped and one at 70 ms paints. The field starts at
    // -100 ms, so the first call always paints.
    lastLiveRepaintNs = now;
    // repaint() draws immediately, where update() would wait for the event loop, which may be busy
    // with the next page.
    if (thresholdSlider->isVisible()) thresholdSlider->repaint();
    if (thresholdValueLabel->isVisible()) thresholdValueLabel->repaint();
}

void PageInspector::showToolHint(ViewerTool tool)
{
    switch (tool) {
        case ViewerTool::Crop:
            setTranslatedText(
                toolHintLabel,
                QStringLiteral(
                    "Drag a box on the page to crop tightly (Space+Drag to pan, Esc to finish)."));
            break;
        case ViewerTool::Erase:
            setTranslatedText(
                toolHintLabel,
                QStringLiteral(
                    "Drag rectangles over staple marks or border noise to whiten (Ctrl+Z undo)."));
            break;
        case ViewerTool::Redact:
            setTranslatedText(toolHintLabel,
                              QStringLiteral("Drag rectangles to permanently burn solid black & "
                                             "strip OCR words underneath."));
            break;
        default:
            setTranslatedText(
                toolHintLabel,
                QStringLiteral(
                    "Drag to pan • Scroll wheel to zoom • Hold Space to peek Original scan."));
            break;
    }
}

void PageInspector::applyTheme(const ThemePalette& palette)
{
    headerLabel->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid %2; border-radius: 6px; "
                       "padding: 7px 9px; color: %3; font-size: 11px; font-weight: 600;")
            .arg(palette.panelBackground, palette.controlBorder, palette.textSecondary));
}

void PageInspector::selectStyle(int index)
{
    // No signal blocker here, unlike showStyle, so the change runs through currentIndexChanged to
    // styleChanged. The index is passed on unclamped; the caller keeps it within 0..2.
    if (styleCombo->currentIndex() != index) styleCombo->setCurrentIndex(index);
}

}  // namespace Tessivo
