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
    static const std::pair<Request, CommandId> featureCommands[] = {
        {&PageInspector::cleanupChecklistRequested, CommandId::PageCleanupPanel},
        {&PageInspector::stampDialogRequested, CommandId::StampDialog},
        {&PageInspector::quickStampRequested, CommandId::QuickStampBatch},
        {&PageInspector::summaryRequested, CommandId::SummarizeDocument},
        {&PageInspector::modelsRequested, CommandId::ManageOcrModels},
        {&PageInspector::searchRedactRequested, CommandId::PiiRedactDialog},
        {&PageInspector::applyToAllRequested, CommandId::ApplyStyleToAllPages},
        {&PageInspector::rotateLeftRequested, CommandId::RotateLeft},
        {&PageInspector::rotateRightRequested, CommandId::RotateRight},
        {&PageInspector::autoOrientRequested, CommandId::AutoOrientInScope},
        {&PageInspector::autoDeskewRequested, CommandId::AutoDeskewInScope},
        {&PageInspector::cleanBordersRequested, CommandId::CleanBordersInScope},
        {&PageInspector::cropBordersRequested, CommandId::AutoCropBordersInScope},
        {&PageInspector::punchHolesRequested, CommandId::RemovePunchHolesInScope},
        {&PageInspector::bleedThroughRequested, CommandId::SuppressBleedThroughInScope},
        {&PageInspector::removeBlankPagesRequested, CommandId::RemoveBlankPages},
        {&PageInspector::pageOcrTextRequested, CommandId::CopyPageOcrText},
    };
    for (const auto& [request, id] : featureCommands)
        connect(inspector, request, this, [this, id = id] { bindings.run(id); });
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
