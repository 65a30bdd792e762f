/*
 * Keeps one hash entry per swap id for both thumbnails. Setters create the entry when needed and
 * then drop it if both pixmaps are null, so lookups of unknown ids and of cleared ones both give a
 * null pixmap.
 */
#include "app/shell/batch/page_thumbnails.h"

namespace Tessivo {

QPixmap PageThumbnails::original(qint64 swapId) const
{
    const auto it = pages.constFind(swapId);
    return it == pages.cend() ? QPixmap() : it->original;
}

QPixmap PageThumbnails::bitonal(qint64 swapId) const
{
    const auto it = pages.constFind(swapId);
    return it == pages.cend() ? QPixmap() : it->bitonal;
}

void PageThumbnails::setOriginal(qint64 swapId, const QPixmap& thumbnail)
{
    // operator[] inserts an empty pair for a new id; a null thumbnail would leave it behind
    // without dropIfEmpty.
    pages[swapId].original = thumbnail;
    dropIfEmpty(swapId);
}

void PageThumbnails::setBitonal(qint64 swapId, const QPixmap& thumbnail)
{
    pages[swapId].bitonal = thumbnail;
    dropIfEmpty(swapId);
}

void PageThumbnails::remove(qint64 swapId)
{
    pages.remove(swapId);
}

void PageThumbnails::clear()
{
    // QHash::clear frees the table and its nodes, not only the entries.
    pages.clear();
}

void PageThumbnails::dropIfEmpty(qint64 swapId)
{
    const auto it = pages.find(swapId);
    if (it != pages.end() && it->original.isNull() && it->bitonal.isNull()) pages.erase(it);
}

}  // namespace Tessivo
