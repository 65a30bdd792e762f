// MainWindow's switch of the interface language at run time.

#include "app/shell/main_window.h"

#include "app/shell/toolbar_compactor.h"
#include "app/shell/translation/ui_language.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"

#include <QApplication>

namespace Tessivo {

// Handler of the language actions: makes `language` (a UiLanguage, 0..7) the configured
// one and retranslates every top-level widget, hidden ones included, and the canvas.
void MainWindow::switchUiLanguage(int language)
{
    setConfiguredLanguage(static_cast<UiLanguage>(language));
    for (QWidget* topLevel : QApplication::topLevelWidgets()) retranslateWidgetTree(topLevel);
    // Texts of another length may fit the toolbar, or no longer fit it.
    if (auto* compactor = findChild<ToolBarCompactor*>()) compactor->refit();
    // The empty canvas paints its texts through translateUiText, the thumbnail captions are
    // written through it.
    if (viewer) viewer->viewport()->update();
    writeThumbnailCaptions();
}

}  // namespace Tessivo
