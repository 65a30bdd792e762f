// DocumentViewer: the page canvas in the centre of the main window. Shows one page as its
// grey original and its 1-bit image in one of three layouts (ViewMode), zooms, pans, peeks
// at the original, moves the split-curtain divider and reports rectangles dragged with a
// zone tool (ViewerTool) in page pixels. With no page it shows an empty-state panel whose
// three cards ask the main window to scan, open files or import a folder.
//
// It knows nothing about the batch: the main window pushes images and state in and reacts
// to the signals. Input, layout and zoom live in document_viewer.cpp; the backdrop, page
// cards and overlay in document_viewer_painting.cpp. Colours follow the theme in force
// (theme_palette.h) at each paint; icons come from themed_icon.h.
//
// Scene units are page pixels. The displayed size w x h is the size of the processed image,
// or of the original when there is no processed one; a page is shown while either image is
// non-null. In SideBySide the original spans scene x [0, w) and the processed image
// [w + 48, 2w + 48). GUI thread only.
#pragma once

#include "app/shell/view_mode.h"
#include "app/shell/viewer_tool.h"

#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QString>

class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsScene;

namespace Tessivo {

class DocumentViewer : public QGraphicsView {
    Q_OBJECT

public:
    // Scene and items are Qt children of the viewer; `parent` owns the viewer.
    explicit DocumentViewer(QWidget* parent = nullptr);

    // Shows a page. Either image may be null (shown empty); `original` may be of any
    // format. Cancels a tool drag. The view fits the page 25 ms later, on the event loop,
    // when `refit` is set or the processed size changed (a first page included), unless a
    // later zoom, refit, highlight focus or clear comes first.
    void setImages(const QImage& original, const QImage& processed, bool refit);
    // setImages with both images already as shownImageOf makes them (on any thread, so that
    // a long command's GUI thread does not spend tens of milliseconds converting a 300 dpi
    // page); a null or wrongly sized one is converted here.
    void setImages(const QImage& original, const QImage& processed, bool refit,
                   QImage originalShown, QImage processedShown);
    // `image` as the view shows it (RGB32); null for a null image. Any thread.
    static QImage shownImageOf(const QImage& image);
    // Back to the empty state at zoom 1; ends a peek without peekOriginalChanged. Keeps the
    // view mode and the tool.
    void clear();
    // A change between SideBySide and another layout refits a shown page.
    void setViewMode(ViewMode mode);
    // Cancels a tool drag; emits activeToolChanged when the tool changes.
    void setActiveTool(ViewerTool tool);
    ViewerTool currentTool() const { return activeTool; }
    // Shows the original alone (both images side by side in SideBySide) while on; turning
    // it on cancels a tool drag. Emits peekOriginalChanged when the state changes.
    void setPeekOriginal(bool on);
    // Scale factor, clamped to 0.1..8; nothing while no page is shown. Emits zoomChanged.
    void setZoom(double z);
    void zoomIn();          // x 1.25
    void zoomOut();         // x 0.8
    void zoomActualSize();  // 1
    // Fits the scene into the view. A fitted scale outside 0.1..8 is clamped and the view
    // scaled to the clamped value. Emits zoomChanged.
    void zoomToFit();
    // Search highlights in page pixels; `focused` (null for none) is drawn apart and the
    // view is centred on it.
    void setSearchHighlights(const QList<QRect>& rects, const QRect& focused);
    void clearHighlights();
    // The empty state's "release to import" look while files are dragged over the window.
    void setDropHighlight(bool on);
    // The job-profile text of the empty state's chip.
    void setProfileCaption(const QString& caption);
    // A theme switch: `colour` becomes the background brush, the cached background is
    // dropped and the whole scene, every layer, is repainted.
    void setCanvasBackground(const QColor& colour);
    // Width in pixels of the processed image, else of the original; 0 with neither.
    int displayedImageWidth() const;

signals:
    void zoomChanged(double zoomFactor);
    // x, y in page pixels; originalGray 0..255 (0 where the original has no such pixel).
    // (-1, -1, -1, false) once the mouse leaves the page.
    void cursorPixelInfo(int x, int y, int originalGray, bool is1BitBlack);
    // A finished tool rectangle in page pixels of the image it was dragged on, at least
    // 4 x 4; the tool stays active.
    void regionSelected(Tessivo::ViewerTool tool, QRect imageRect);
    void activeToolChanged(Tessivo::ViewerTool tool);
    // 0 "TWAIN Scan", 1 "Open Files", 2 "Import Folder".
    void emptyStateActionRequested(int actionIndex);
    void canvasContextMenuRequested(QPoint globalPos);
    void peekOriginalChanged(bool peeking);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    // Page pixels between the two images in SideBySide.
    static constexpr int kSideBySideGap = 48;

    bool pageShown() const;
    QSize displayedSize() const;
    void relayout();
    void setSmoothScaling(bool on);
    void updateCursor();
    void cancelToolDrag();
    void endPeek();
    void clearPixelInfo();
    void reportPixelInfo(const QPointF& scenePos);
    bool hitSplitDivider(const QPoint& viewportPos) const;
    QPointF clampToImage(const QPointF& scenePos, bool right) const;
    QRect sceneRectToImageRect(const QRectF& sceneRect, bool right) const;

    // Painting helpers (document_viewer_painting.cpp).
    void paintPageCard(QPainter& painter, const QRectF& pageRect) const;
    void paintDivider(QPainter& painter);
    void paintSideBySideBadges(QPainter& painter);
    void paintPeekBanner(QPainter& painter);
    void paintToolBanner(QPainter& painter);
    void paintHighlights(QPainter& painter);
    void paintHighlight(QPainter& painter, const QRect& pageRect, int offset, bool focused);
    void paintEmptyState(QPainter& painter);

    QGraphicsScene* scene = nullptr;
    QGraphicsRectItem* originalFrame = nullptr;
    QGraphicsRectItem* processedFrame = nullptr;
    QGraphicsPixmapItem* originalItem = nullptr;
    QGraphicsPixmapItem* processedItem = nullptr;
    QGraphicsRectItem* selectionItem = nullptr;
    QImage original;
    QImage processed;
    QPixmap emptyStateIcon;
    ViewMode viewMode = ViewMode::Cleaned;
    ViewerTool activeTool = ViewerTool::Pan;
    double zoom = 1.0;
    double splitFraction = 0.5;
    bool peekingOriginal = false;
    bool spaceHeld = false;
    bool dropHighlight = false;
    QString profileCaption;
    bool panning = false;
    QPoint lastPanPos;  // viewport
    bool draggingDivider = false;
    bool hoverDivider = false;
    bool selecting = false;
    bool selectionOnRight = false;  // the drag is measured on the processed image
    QPointF selectionAnchor;        // scene
    // Hit areas in viewport pixels, written by the overlay painting.
    int hoveredCard = -1;
    QRectF cardRects[3];
    QRectF doneChipRect;
    QList<QRect> highlightRects;  // page pixels
    QRect focusedHighlight;
    // Bumped by every call that supersedes a pending deferred fit.
    quint64 refitGeneration = 0;
    bool pixelInfoShown = false;

    friend class DocumentViewerTestAccess;
};

}  // namespace Tessivo
