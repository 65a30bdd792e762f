// The viewer tests' way into DocumentViewer's private state (the class names this one as
// its friend).
#pragma once

#include "app/shell/viewer/document_viewer.h"

#include <QGraphicsPixmapItem>
#include <QImage>

namespace Tessivo {

class DocumentViewerTestAccess {
public:
    static double zoom(const DocumentViewer& v) { return v.zoom; }
    static double splitFraction(const DocumentViewer& v) { return v.splitFraction; }
    static bool peeking(const DocumentViewer& v) { return v.peekingOriginal; }
    static bool selecting(const DocumentViewer& v) { return v.selecting; }
    static ViewerTool tool(const DocumentViewer& v) { return v.activeTool; }
    static QRectF doneChipRect(const DocumentViewer& v) { return v.doneChipRect; }
    static QRectF cardRect(const DocumentViewer& v, int i) { return v.cardRects[i]; }
    static QPixmap& emptyStateIcon(DocumentViewer& v) { return v.emptyStateIcon; }
    static bool dropHighlight(const DocumentViewer& v) { return v.dropHighlight; }
    static const QList<QRect>& highlights(const DocumentViewer& v) { return v.highlightRects; }
    static QRect focusedHighlight(const DocumentViewer& v) { return v.focusedHighlight; }
    static QString profileCaption(const DocumentViewer& v) { return v.profileCaption; }
    // What the canvas paints for each side (its items' pixmaps); null while it shows none.
    static QImage shownOriginal(const DocumentViewer& v)
    {
        return v.originalItem->pixmap().toImage();
    }
    static QImage shownProcessed(const DocumentViewer& v)
    {
        return v.processedItem->pixmap().toImage();
    }
};

}  // namespace Tessivo
