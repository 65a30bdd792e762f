#include "app/shell/batch_panel/batch_thumbnail_list.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace Tessivo {

namespace {

// Accepts the drags the list turns into requests of its own (its own items, files);
// false for any other drag, which gets the list's usual handling.
bool acceptHere(QDragMoveEvent* event, const QObject* list)
{
    if (event->source() != list && !event->mimeData()->hasUrls()) return false;
    event->acceptProposedAction();
    event->accept();
    return true;
}

}  // namespace

BatchThumbnailList::BatchThumbnailList(QWidget* parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Snap);
    setIconSize(QSize(104, 136));
    setGridSize(QSize(166, 178));
    setSpacing(4);
    setWordWrap(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void BatchThumbnailList::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptHere(event, this)) QListWidget::dragEnterEvent(event);
}

void BatchThumbnailList::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptHere(event, this)) QListWidget::dragMoveEvent(event);
}

void BatchThumbnailList::dropEvent(QDropEvent* event)
{
    if (event->source() == this) {
        const QPoint pos = event->position().toPoint();
        int targetRow = count();
        if (QListWidgetItem* target = itemAt(pos)) {
            targetRow = row(target);
            // The lower half of an item means "after it".
            if (pos.y() > QRectF(visualItemRect(target)).center().y()) ++targetRow;
        }
        emit internalReorderRequested(targetRow);
        // The main window moves the pages and rebuilds the items; the view must move
        // nothing itself.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        return;
    }
    if (event->mimeData()->hasUrls()) {
        emit externalUrlsDropped(event->mimeData()->urls());
        event->acceptProposedAction();
        event->accept();
        return;
    }
    QListWidget::dropEvent(event);
}

}  // namespace Tessivo
