// BatchThumbnailList: the page strip of the batch panel, one item per page of the batch
// (thumbnail and caption) in batch order, in one column.
//
// It never moves or creates items: drag-and-drop only becomes requests to the main window,
// which changes the batch and rebuilds the items. A drag of its own items asks to move the
// selected pages; files dragged in from elsewhere ask to be imported. GUI thread only.
#pragma once

#include <QList>
#include <QListWidget>
#include <QUrl>

namespace Tessivo {

class BatchThumbnailList : public QListWidget {
    Q_OBJECT

public:
    // Icon mode, one column of 104 x 136 thumbnails on a grid 166 wide and as tall as a
    // thumbnail with kCaptionLines caption lines below it needs in the list's font (taller
    // when the font grows), extended selection, dragging and dropping on.
    explicit BatchThumbnailList(QWidget* parent = nullptr);

    // Caption lines each item has room for below its thumbnail.
    static constexpr int kCaptionLines = 2;

signals:
    // The selected pages should move to `targetRow` (0..count(); count() is the end), in
    // rows of the list as it is now.
    void internalReorderRequested(int targetRow);
    // Local files or folders dropped on the list, unfiltered.
    void externalUrlsDropped(QList<QUrl> urls);

protected:
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fitGridToFont();
};

}  // namespace Tessivo
