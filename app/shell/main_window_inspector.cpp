// MainWindow's right-hand inspector: made, docked and wired to the window's commands, and
// kept showing the current page.

#include "app/shell/main_window.h"

#include "app/shell/inspector/page_inspector.h"

#include <QAction>

#include <algorithm>
#include <utility>

namespace Tessivo {

// After buildMenus: the zone tool card shows the Edit menu's canvas tool actions.
void MainWindow::buildInspectorDock()
{
    inspector = new PageInspector(
        {windowActions.pan, windowActions.crop, windowActions.erase, windowActions.redact},
        ocrSettings.engine, this);
    addDockWidget(Qt::RightDockWidgetArea, inspector);
    // Models installed before this start show as ready at once.
    updateModelsButton();

    using Request = void (PageInspector::*)();
    using Command = void (MainWindow::*)();
    static const std::pair<Request, Command> commands[] = {
        {&PageInspector::applyToAllRequested, &MainWindow::onApplyToAllPages},
        {&PageInspector::rotateLeftRequested, &MainWindow::onRotateLeft},
        {&PageInspector::rotateRightRequested, &MainWindow::onRotateRight},
        {&PageInspector::autoOrientRequested, &MainWindow::onAutoOrientSmart},
        {&PageInspector::autoDeskewRequested, &MainWindow::onAutoDeskewSmart},
        {&PageInspector::cleanBordersRequested, &MainWindow::onCleanBordersSmart},
        {&PageInspector::cropBordersRequested, &MainWindow::onAutoCropBordersSmart},
        {&PageInspector::punchHolesRequested, &MainWindow::onRemovePunchHolesSmart},
        {&PageInspector::bleedThroughRequested, &MainWindow::onSuppressBleedThroughSmart},
        {&PageInspector::removeBlankPagesRequested, &MainWindow::onRemoveBlankPages},
        {&PageInspector::thresholdDragStarted, &MainWindow::beginThresholdDrag},
        {&PageInspector::thresholdDragFinished, &MainWindow::finishThresholdDrag},
    };
    for (const auto& [request, command] : commands) connect(inspector, request, this, command);
    static const std::pair<Request, CommandId> featureCommands[] = {
        {&PageInspector::cleanupChecklistRequested, CommandId::PageCleanupPanel},
        {&PageInspector::stampDialogRequested, CommandId::StampDialog},
        {&PageInspector::quickStampRequested, CommandId::QuickStampBatch},
        {&PageInspector::summaryRequested, CommandId::SummarizeDocument},
        {&PageInspector::modelsRequested, CommandId::ManageOcrModels},
        {&PageInspector::searchRedactRequested, CommandId::PiiRedactDialog},
        {&PageInspector::pageOcrTextRequested, CommandId::CopyPageOcrText},
    };
    for (const auto& [request, id] : featureCommands)
        connect(inspector, request, this, [this, id = id] { bindings.run(id); });

    using Choice = void (PageInspector::*)(int);
    using Setter = void (MainWindow::*)(int);
    static const std::pair<Choice, Setter> choices[] = {
        {&PageInspector::styleChanged, &MainWindow::onStyleChanged},
        {&PageInspector::strokeChanged, &MainWindow::onStrokeChanged},
        {&PageInspector::despeckleChanged, &MainWindow::onDespeckleChanged},
        {&PageInspector::thresholdChanged, &MainWindow::onThresholdSliderChanged},
        {&PageInspector::thresholdPresetChosen, &MainWindow::applyThresholdPreset},
    };
    for (const auto& [choice, setter] : choices) connect(inspector, choice, this, setter);
}

// Shows the current page's header line, style, stroke, despeckle and threshold.
void MainWindow::refreshInspector()
{
    if (!inspector) return;
    if (batch->isEmpty()) {
        inspector->showNoPage();
        return;
    }
    const int n = batch->size();
    const int index = std::clamp(batch->currentIndex(), 0, n - 1);
    inspector->showPage(batch->page(index), index, n, static_cast<int>(selectedPageRows().size()));
    syncStyleActions();
}

}  // namespace Tessivo
