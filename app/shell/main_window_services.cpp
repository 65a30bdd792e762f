// MainWindow's face to its features (WindowServices).

#include "app/shell/main_window.h"

#include "app/shell/inspector/page_inspector.h"
#include "app/shell/page_ocr_road.h"
#include "app/shell/translation/widget_retranslation.h"
#include "core/recognition/qt/neural_icr_engine_cache.h"

#include <QStatusBar>

namespace Tessivo {

PageBatch& MainWindow::pageBatch()
{
    return *batch;
}

CommandState& MainWindow::commandState()
{
    return *runState;
}

CommandBindings& MainWindow::commandBindings()
{
    return bindings;
}

PageTask& MainWindow::windowTask()
{
    return *longTask;
}

QWidget* MainWindow::dialogParent()
{
    return this;
}

void MainWindow::showStatus(const QString& text, int timeoutMs)
{
    showStatusMessage(statusBar(), text, timeoutMs);
}

void MainWindow::showStatusAsGiven(const QString& text, int timeoutMs)
{
    statusBar()->showMessage(text, timeoutMs);
}

OcrSettings& MainWindow::ocrSettingsInUse()
{
    return ocrSettings;
}

void MainWindow::showOcrEngine(int engine)
{
    if (inspector) inspector->showOcrEngine(engine);
}

PageOcrRoad& MainWindow::pageOcr()
{
    return *ocrRoad;
}

// "Models: Ready" on the inspector's models button when the configured model folder
// passes the model check, else "Models...". Nothing without the inspector.
void MainWindow::updateModelsButton()
{
    if (inspector) inspector->showModelsReady(checkNeuralIcrModels(ocrSettings.modelDir, nullptr));
}

}  // namespace Tessivo
