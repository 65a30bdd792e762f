// PageThumbnails: the display thumbnails of a batch's pages, the grey original's and the
// 1-bit page's, keyed by the page's swap id so that a page keeps its own wherever it moves.
//
// PageBatch owns one and keeps it in step with its pages: a page's thumbnails come in with
// it, follow its edits and go when it is removed, the batch is cleared or a session is
// restored. The thumbnail strip reads it through PageBatch::thumbnails(). GUI thread only
// (QPixmap).
#pragma once

#include <QHash>
#include <QPixmap>

namespace Tessivo {

// Both thumbnails of a page fit in this box, aspect ratio kept.
inline constexpr int kThumbnailWidth = 104;
inline constexpr int kThumbnailHeight = 136;

class PageThumbnails {
public:
    // The thumbnail of the grey original of the page with `swapId` (RGB32, within
    // kThumbnailWidth x kThumbnailHeight); null when the page has none.
    QPixmap original(qint64 swapId) const;
    // The thumbnail of the page's 1-bit page, as original(); null when the page has none.
    QPixmap bitonal(qint64 swapId) const;
    // The page's thumbnail of its grey original or of its 1-bit page becomes `thumbnail`; a
    // null one removes it.
    void setOriginal(qint64 swapId, const QPixmap& thumbnail);
    void setBitonal(qint64 swapId, const QPixmap& thumbnail);
    // Drops both thumbnails of the page; nothing when it has none.
    void remove(qint64 swapId);
    // Drops every page's thumbnails; their memory is given back unless a caller still holds
    // a copy.
    void clear();

private:
    struct Pair {
        QPixmap original;
        QPixmap bitonal;
    };
    // A page without either thumbnail has no entry.
    void dropIfEmpty(qint64 swapId);

    QHash<qint64, Pair> pages;
};

}  // namespace Tessivo
