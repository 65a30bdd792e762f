// MainWindow's context menus of the thumbnail strip and the page canvas, built anew from the
// command table (commands/main_window_commands.h) on each request and popped up through
// the prompts seam.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/commands/main_window_commands.h"
#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/prompts.h"
#include "app/shell/viewer/document_viewer.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace Tessivo {

namespace {

constexpr int kMenuIconSize = 15;

}  // namespace

// The thumbnail strip's menu at `localPos` (list coordinates), acting on the selection (a
// click on an unselected page selects it alone); nothing without pages.
void MainWindow::showThumbnailContextMenu(QPoint localPos)
{
    if (batch->isEmpty() || !thumbnailList) return;
    if (QListWidgetItem* item = thumbnailList->itemAt(localPos); item && !item->isSelected()) {
        thumbnailList->clearSelection();
        item->setSelected(true);
        thumbnailList->setCurrentItem(item);
    }
    QMenu menu(this);
    MainWindowCommands::fillMenu(*this, menu, Place::ThumbnailMenu, kMenuIconSize, batch->size(),
                                 selectedPageRows());
    prompts().popUpMenu(menu, thumbnailList->viewport()->mapToGlobal(localPos));
}

// The canvas's menu at `globalPos`; nothing without pages.
void MainWindow::showCanvasContextMenu(QPoint globalPos)
{
    if (batch->isEmpty()) return;
    QMenu menu(this);
    MainWindowCommands::fillMenu(*this, menu, Place::CanvasMenu, kMenuIconSize, batch->size(),
                                 selectedPageRows());
    prompts().popUpMenu(menu, globalPos);
}

void MainWindowCommands::addPeekToggle(MainWindow& window, QWidget* menu)
{
    auto* peek = new QAction(makeIcon(IconGlyph::Peek, kMenuIconSize),
                             QStringLiteral("Peek Original Grayscale (Space)"), menu);
    menu->addAction(peek);
    peek->setCheckable(true);
    // The peek button follows the canvas's peek state (and is unchecked with the batch).
    peek->setChecked(window.controls.peekButton && window.controls.peekButton->isChecked());
    QObject::connect(peek, &QAction::toggled, menu, [&window](bool on) {
        if (window.viewer) window.viewer->setPeekOriginal(on);
    });
}

}  // namespace Tessivo
