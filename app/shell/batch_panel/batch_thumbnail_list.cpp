#include "app/shell/batch_panel/batch_thumbnail_list.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace Tessivo {

namespace {

constexpr QSize kThumbnailBox(104, 136);
constexpr int kGridWidth = 166;
// Pixels around an item inside its grid cell, and around the item's contents (the style
// sheet's item padding and border on both sides).
constexpr int kCellMargin = 6;
constexpr int kItemFrame = 2 * (4 + 1);

// Accepts the drags the list turns into requests of its own (its own items, files);
// false for any other drag, which gets the list's usual handling.
bool acceptHere(QDragMoveEvent* event, const QObject* list)
{
    if (event->source() != list && !event->mimeData()->hasUrls()) return false;
    event->acceptProposedAction();
    event->accept();
    return true;
}

// Every item as tall as its grid cell allows. The view caches one item's size for all
// (uniform sizes), and a size taken before the caption was set left a real window's items
// too short: the style then drew the caption up over the thumbnail.
class FullCellHeightDelegate : public QStyledItemDelegate {
public:
    explicit FullCellHeightDelegate(QListView* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), list_->gridSize().height() - kCellMargin));
        return size;
    }

private:
    QListView* list_;
};

}  // namespace

BatchThumbnailList::BatchThumbnailList(QWidget* parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Snap);
    setIconSize(kThumbnailBox);
    setItemDelegate(new FullCellHeightDelegate(this));
    fitGridToFont();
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

void BatchThumbnailList::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitGridToFont();
}

// Note (1): the style lays the caption out below the thumbnail and its margin and aligns it
// to the item's bottom; a caption taller than the room left there grew upwards over the
// thumbnail (with a 178-pixel grid, two lines of an 11-pixel font overlapped it by 5 pixels).
void BatchThumbnailList::fitGridToFont()
{
    const int iconMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int captions = kCaptionLines * fontMetrics().lineSpacing() + 2;
    const int height = kThumbnailBox.height() + iconMargin + captions + kItemFrame + kCellMargin;
    if (gridSize() != QSize(kGridWidth, height)) setGridSize(QSize(kGridWidth, height));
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
