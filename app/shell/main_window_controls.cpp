// MainWindow's controls kept in step with the batch: what is enabled, the count and scope
// texts, the inspector's view of the current page and the live threshold.

#include "app/shell/main_window.h"

#include "app/shell/translation/widget_retranslation.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace Tessivo {

namespace {

constexpr int kThresholdMin = 15;
constexpr int kThresholdMax = 245;

void showIndexSilently(QComboBox* combo, int index)
{
    if (!combo || combo->count() == 0) return;
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(std::clamp(index, 0, combo->count() - 1));
}

}  // namespace

// Enables what needs pages (or a selection that can move) and rewrites the page count
// and scope texts.
void MainWindow::updateBatchControls()
{
    const int n = static_cast<int>(batch->pages().size());
    const bool hasPages = n > 0;
    const QList<int> sel = selectedPageRows();

    for (QAction* action : std::as_const(pageActions))
        if (action) action->setEnabled(hasPages);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             saveAsButton, zoomButton, thresholdSlider, deleteButton, clearAllButton})
        if (widget) widget->setEnabled(hasPages);
    if (peekButton) {
        peekButton->setEnabled(hasPages);
        if (!hasPages && peekButton->isChecked()) peekButton->setChecked(false);
    }
    if (applyToAllButton) {
        applyToAllButton->setEnabled(hasPages);
        setTranslatedText(applyToAllButton,
                          hasPages ? QStringLiteral("Apply Style && Threshold to All (%1)").arg(n)
                                   : QStringLiteral("Apply Style && Threshold to All Pages"));
    }
    if (splitButton) splitButton->setEnabled(n > 1);
    if (moveUpButton) moveUpButton->setEnabled(hasPages && !sel.isEmpty() && sel.first() > 0);
    if (moveDownButton)
        moveDownButton->setEnabled(hasPages && !sel.isEmpty() && sel.last() < n - 1);

    if (pageCountLabel) {
        const int documents = batch->documentCount();
        if (!hasPages)
            setTranslatedText(pageCountLabel, QStringLiteral("0 Pages"));
        else if (sel.size() >= 2)
            setTranslatedText(pageCountLabel,
                              QStringLiteral("%1 Pages • %2 Sel").arg(n).arg(sel.size()));
        else if (documents < 2)
            setTranslatedText(pageCountLabel,
                              QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("Page")
                                                                        : QStringLiteral("Pages")));
        else
            setTranslatedText(pageCountLabel,
                              QStringLiteral("%1 Pages • %2 Docs").arg(n).arg(documents));
    }
    if (scopeAllRadio)
        setTranslatedText(scopeAllRadio, hasPages ? QStringLiteral("All (%1)").arg(n)
                                                  : QStringLiteral("All Pages"));
    if (scopeSelectedRadio)
        setTranslatedText(scopeSelectedRadio,
                          sel.size() < 2 ? QStringLiteral("Current Page")
                                         : QStringLiteral("Selected (%1)").arg(sel.size()));
    if (pixelInfoLabel && !hasPages) pixelInfoLabel->clear();
}

// Shows the current page's header line, style, stroke, despeckle and threshold.
void MainWindow::refreshInspector()
{
    if (batch->pages().isEmpty()) {
        if (inspectorHeaderLabel)
            setTranslatedText(inspectorHeaderLabel,
                              QStringLiteral("No Document Loaded — Ready for Scan or File Drop"));
        return;
    }
    const int n = static_cast<int>(batch->pages().size());
    const int index = std::clamp(batch->currentIndex(), 0, n - 1);
    const BatchPage& page = batch->pages()[index];
    const QList<int> sel = selectedPageRows();

    if (inspectorHeaderLabel) {
        if (sel.size() < 2) {
            setTranslatedText(inspectorHeaderLabel,
                              QStringLiteral("Page %1 of %2 • %3")
                                  .arg(index + 1)
                                  .arg(n)
                                  .arg(page.sourceName.isEmpty() ? QStringLiteral("Scanned Page")
                                                                 : page.sourceName));
        } else {
            setTranslatedText(inspectorHeaderLabel,
                              QStringLiteral("Editing %1 Selected Pages (Active: Page %2 of %3)")
                                  .arg(sel.size())
                                  .arg(index + 1)
                                  .arg(n));
        }
    }
    showIndexSilently(styleCombo, page.styleIndex);
    syncStyleActions();
    showIndexSilently(strokeCombo, page.strokeIndex);
    showIndexSilently(despeckleCombo, page.despeckleIndex);
    if (thresholdSlider) {
        const QSignalBlocker blocker(thresholdSlider);
        thresholdSlider->setRange(kThresholdMin, kThresholdMax);
        thresholdSlider->setValue(std::clamp(page.currentThreshold, kThresholdMin, kThresholdMax));
    }
    if (thresholdValueLabel) thresholdValueLabel->setText(QString::number(page.currentThreshold));
}

// Shows `threshold` (clamped to 15..245 on the slider, as given on the label) while
// pages are produced; forces at most one repaint per 25 ms.
void MainWindow::showLiveThreshold(int threshold)
{
    if (!thresholdSlider && !thresholdValueLabel) return;
    if (!liveThresholdClock.isValid()) liveThresholdClock.start();
    const qint64 now = liveThresholdClock.nsecsElapsed();
    const int value = std::clamp(threshold, kThresholdMin, kThresholdMax);

    if (thresholdSlider) {
        const QSignalBlocker blocker(thresholdSlider);
        if (!thresholdSlider->isEnabled()) thresholdSlider->setEnabled(true);
        if (thresholdSlider->minimum() != kThresholdMin ||
            thresholdSlider->maximum() != kThresholdMax)
            thresholdSlider->setRange(kThresholdMin, kThresholdMax);
        thresholdSlider->setValue(value);
    }
    if (thresholdValueLabel) thresholdValueLabel->setText(QString::number(value));

    // A watch-folder run can produce many pages a second; painting each would stall the
    // GUI thread, and the next normal update shows the value anyway.
    if (now - lastLiveRepaintNs < 25'000'000) return;
    lastLiveRepaintNs = now;
    if (thresholdSlider && thresholdSlider->isVisible()) thresholdSlider->repaint();
    if (thresholdValueLabel && thresholdValueLabel->isVisible()) thresholdValueLabel->repaint();
}

// Checks the style action of the style combo's current item.
void MainWindow::syncStyleActions()
{
    if (!styleCombo) return;
    const int style = std::clamp(styleCombo->currentIndex(), 0, 2);
    for (int i = 0; i < 3; ++i) {
        if (!styleActions[i]) continue;
        const QSignalBlocker blocker(styleActions[i]);
        styleActions[i]->setChecked(i == style);
    }
}

}  // namespace Tessivo
