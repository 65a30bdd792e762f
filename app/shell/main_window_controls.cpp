// MainWindow's controls kept in step with the batch: what is enabled, the count and scope
// texts, the style actions and the canvas's view mode.

#include "app/shell/main_window.h"

#include "app/shell/inspector/page_inspector.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace Tessivo {

// Enables what needs pages (or a selection that can move) and rewrites the page count
// and scope texts.
void MainWindow::updateBatchControls()
{
    const int n = batch->size();
    const bool hasPages = n > 0;
    // Ascending and without duplicates, which the move and count rules below rely on. With nothing
    // selected it holds the current page alone, so one row does not prove that the user selected
    // it.
    const QList<int> sel = selectedPageRows();

    for (QAction* action : std::as_const(windowActions.needingPages))
        if (action) action->setEnabled(hasPages);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{controls.saveAsButton, controls.zoomButton,
                                         controls.deleteButton, controls.clearAllButton})
        if (widget) widget->setEnabled(hasPages);
    // Disabling a checkable button leaves its check mark, so peek is also switched off when the
    // last page goes; otherwise the next batch would start with the button still checked.
    if (controls.peekButton) {
        controls.peekButton->setEnabled(hasPages);
        if (!hasPages && controls.peekButton->isChecked()) controls.peekButton->setChecked(false);
    }
    if (controls.splitButton) controls.splitButton->setEnabled(n > 1);
    // As the rows are sorted, the first and last one decide for the whole selection. With 5 pages,
    // rows 1 and 3 can move both ways; rows 0 and 3 cannot move up, and rows 1 and 4 cannot move
    // down.
    if (controls.moveUpButton)
        controls.moveUpButton->setEnabled(hasPages && !sel.isEmpty() && sel.first() > 0);
    if (controls.moveDownButton)
        controls.moveDownButton->setEnabled(hasPages && !sel.isEmpty() && sel.last() < n - 1);

    // The order of the cases matters: a selection of two or more hides the document count. 12
    // pages in 3 documents read "12 Pages • 3 Docs", but "12 Pages • 2 Sel" once two are selected;
    // a single page reads "1 Page".
    if (controls.pageCountLabel) {
        const int documents = batch->documentCount();
        if (!hasPages)
            setTranslatedText(controls.pageCountLabel, QStringLiteral("0 Pages"));
        else if (sel.size() >= 2)
            setTranslatedText(controls.pageCountLabel,
                              QStringLiteral("%1 Pages • %2 Sel").arg(n).arg(sel.size()));
        else if (documents < 2)
            setTranslatedText(controls.pageCountLabel,
                              QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("Page")
                                                                        : QStringLiteral("Pages")));
        else
            setTranslatedText(controls.pageCountLabel,
                              QStringLiteral("%1 Pages • %2 Docs").arg(n).arg(documents));
    }
    if (inspector) inspector->showBatch(n, static_cast<int>(sel.size()));
    if (controls.pixelInfoLabel && !hasPages) controls.pixelInfoLabel->clear();
}

// Checks the style action of the inspector's style.
void MainWindow::syncStyleActions()
{
    if (!inspector) return;
    const int style = inspector->styleIndex();
    for (int i = 0; i < 3; ++i) {
        if (!windowActions.styles[i]) continue;
        // Only the check marks are to follow the inspector here, so each action's signals are held
        // back while its mark changes and nothing connected to them runs. The blocker lasts for
        // one turn of the loop.
        const QSignalBlocker blocker(windowActions.styles[i]);
        windowActions.styles[i]->setChecked(i == style);
    }
}

void MainWindow::onViewModeSelected(ViewMode mode)
{
    if (viewer) viewer->setViewMode(mode);
    // Indexed by the value of ViewMode, so the order here must match the enum's. A value outside
    // 0..2 still reaches the viewer but checks no action.
    QAction* actions[] = {windowActions.cleanedView, windowActions.splitView,
                          windowActions.sideBySideView};
    const int index = static_cast<int>(mode);
    if (index >= 0 && index < 3 && actions[index]) actions[index]->setChecked(true);
}

}  // namespace Tessivo
