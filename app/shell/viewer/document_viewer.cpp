/*
 * Shows the original page and its 1-bit version as two pixmaps in one graphics scene, and turns
 * mouse, wheel and key input into zooming, panning, comparing and marking regions. Images enter
 * through setImages; relayout then places two clipping frames according to view mode, divider and
 * peek state, and has to run after a change to any of them. Scene units are page pixels, the
 * right-hand copy being shifted by page width plus gap, so positions are mapped back before they
 * are reported. `zoom` mirrors the view's scale, and refitGeneration lets a later zoom or jump
 * cancel a fit still waiting on its timer.
 */
#include "app/shell/viewer/document_viewer.h"

#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_palette.h"

#include <QContextMenuEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tessivo {

namespace {

// Limits of the view scale: at 0.1 ten page pixels share one viewport unit, at 8.0 one page pixel
// spans eight.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
// Pixels stay sharp from here on, so that single pixels can be inspected.
constexpr double kSmoothBelowZoom = 1.5;
// Factor for one wheel event, whatever the size of its delta; the other direction divides by it,
// so a step in and a step out cancel.
constexpr double kWheelStep = 1.18;
constexpr int kDeferredFitMs = 25;
// Smallest tool rectangle reported, in page pixels each way; smaller ones are slips of
// the mouse.
constexpr int kMinRegion = 4;

double clampZoom(double z)
{
    return std::clamp(z, kMinZoom, kMaxZoom);
}

// `shown` when it is `image` as shownImageOf makes it, else `image` converted.
QPixmap displayPixmap(const QImage& image, QImage shown)
{
    if (image.isNull()) return QPixmap();
    // A prepared image is accepted by size and format alone, so the caller must pass the one made
    // from `image`. A null one fails the size test and is converted here.
    if (shown.size() != image.size() || shown.format() != QImage::Format_RGB32)
        shown = DocumentViewer::shownImageOf(image);
    return QPixmap::fromImage(std::move(shown));
}

}  // namespace

DocumentViewer::DocumentViewer(QWidget* parent) : QGraphicsView(parent)
{
    scene = new QGraphicsScene(this);
    // The frames draw nothing themselves; they clip their pixmaps, so resizing a frame hides part
    // of a page without touching its pixels.
    for (QGraphicsRectItem** frame : {&originalFrame, &processedFrame}) {
        *frame = new QGraphicsRectItem;
        (*frame)->setPen(Qt::NoPen);
        (*frame)->setBrush(Qt::NoBrush);
        (*frame)->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
        scene->addItem(*frame);
    }
    originalItem = new QGraphicsPixmapItem(originalFrame);
    processedItem = new QGraphicsPixmapItem(processedFrame);
    selectionItem = new QGraphicsRectItem;
    // Above the frames, which stay at 0, so the marked rectangle is drawn over the page.
    selectionItem->setZValue(100);
    selectionItem->hide();
    scene->addItem(selectionItem);

    emptyStateIcon.load(QStringLiteral(":/icons/app_icon.png"));
    profileCaption = QStringLiteral("Standard Office (Default) • 300 DPI");

    setScene(scene);
    setBackgroundBrush(themePalette(currentThemeId()).canvasBackground);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    setDragMode(QGraphicsView::NoDrag);
    // A scale() call keeps the page point under the mouse in place; zoomToFit centres explicitly
    // instead.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a pressed button must arrive too: card hover, the divider cursor and the pixel
    // readout depend on them.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // With partial updates a scroll shifts the old pixels, dragging along anything drawn at a
    // fixed viewport position.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    updateCursor();
}

bool DocumentViewer::pageShown() const
{
    return !original.isNull() || !processed.isNull();
}

// The 1-bit page sets the size when there is one. Layout and coordinate mapping both rely on it;
// an original of another size is not scaled, just cut off or left short by its frame.
QSize DocumentViewer::displayedSize() const
{
    return processed.isNull() ? original.size() : processed.size();
}

void DocumentViewer::setCanvasBackground(const QColor& colour)
{
    setBackgroundBrush(QBrush(colour));
    resetCachedContent();
    scene->invalidate(QRectF(), QGraphicsScene::AllLayers);
    viewport()->update();
}

int DocumentViewer::displayedImageWidth() const
{
    return processed.isNull() ? original.width() : processed.width();
}

// Uses no viewer state and only QImage, so it can run on a worker thread, with the result handed
// to setImages.
QImage DocumentViewer::shownImageOf(const QImage& image)
{
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

void DocumentViewer::setImages(const QImage& newOriginal, const QImage& newProcessed, bool refit)
{
    setImages(newOriginal, newProcessed, refit, QImage(), QImage());
}

void DocumentViewer::setImages(const QImage& newOriginal, const QImage& newProcessed, bool refit,
                               QImage originalShown, QImage processedShown)
{
    // Must be taken before the members are overwritten. With no earlier 1-bit page it is true, so
    // a first page is fitted even without `refit`, while a new page of the same size keeps zoom
    // and scroll position.
    const bool sizeChanged = processed.isNull() || newProcessed.size() != processed.size();
    original = newOriginal;
    processed = newProcessed;
    // A drag in progress is dropped, since its anchor belongs to the page being replaced.
    selectionItem->hide();
    selecting = false;
    hoveredCard = -1;
    originalItem->setPixmap(displayPixmap(original, std::move(originalShown)));
    processedItem->setPixmap(displayPixmap(processed, std::move(processedShown)));
    relayout();
    setSmoothScaling(zoom < kSmoothBelowZoom);

    if (refit || sizeChanged) {
        // Example: this call sets the number to 5 and a wheel turn makes it 6; the timer then
        // finds 5 outdated and leaves the user's zoom alone.
        const quint64 generation = ++refitGeneration;
        // Deferred so that the window's layout has settled and the fit uses the final
        // viewport size.
        QTimer::singleShot(kDeferredFitMs, this, [this, generation] {
            if (refitGeneration == generation) zoomToFit();
        });
    } else {
        viewport()->update();
    }
}

void DocumentViewer::clear()
{
    ++refitGeneration;
    original = QImage();
    processed = QImage();
    originalItem->setPixmap(QPixmap());
    processedItem->setPixmap(QPixmap());
    originalFrame->hide();
    processedFrame->hide();
    selectionItem->hide();
    selecting = false;
    draggingDivider = false;
    peekingOriginal = false;
    highlightRects.clear();
    focusedHighlight = QRect();
    scene->setSceneRect(0, 0, 0, 0);
    // The transform and `zoom` are reset together, because later zoom steps scale relative to
    // `zoom`.
    resetTransform();
    zoom = 1.0;
    updateCursor();
    viewport()->update();
    clearPixelInfo();
    emit zoomChanged(1.0);
}

void DocumentViewer::setViewMode(ViewMode mode)
{
    if (mode == viewMode) return;
    // True only when entering or leaving side by side. The other two modes share one scene size,
    // so switching between them keeps zoom and position.
    const bool sideBySideChanged =
        (viewMode == ViewMode::SideBySide) != (mode == ViewMode::SideBySide);
    viewMode = mode;
    cancelToolDrag();
    draggingDivider = false;
    relayout();
    // The scene doubles or halves in width: the old zoom would show half a page or a
    // sliver.
    if (sideBySideChanged && pageShown())
        zoomToFit();
    else
        viewport()->update();
}

void DocumentViewer::setActiveTool(ViewerTool tool)
{
    // Returning early limits the signal to real changes, so a control that mirrors the tool and
    // sets it back causes no loop.
    if (tool == activeTool) return;
    activeTool = tool;
    cancelToolDrag();
    updateCursor();
    viewport()->update();
    emit activeToolChanged(tool);
}

void DocumentViewer::setPeekOriginal(bool on)
{
    if (on == peekingOriginal) return;
    peekingOriginal = on;
    // The marking would go on over the original; during a peek a left press away from the tool
    // chip pans instead.
    if (on) cancelToolDrag();
    relayout();
    updateCursor();
    viewport()->update();
    emit peekOriginalChanged(on);
}

void DocumentViewer::setZoom(double z)
{
    if (!pageShown()) return;
    // An explicit zoom outdates a waiting fit, which would otherwise override it a moment later.
    ++refitGeneration;
    z = clampZoom(z);
    // Avoids dividing by a zoom near zero; the scale is then set from scratch.
    if (zoom <= 0.001) {
        resetTransform();
        scale(z, z);
    } else if (std::abs(z - zoom) > 0.0005) {
        // scale() multiplies the existing transform, so it gets the ratio: from 0.5 to 2.0 that is
        // a factor of 4.
        scale(z / zoom, z / zoom);
    }
    zoom = z;
    setSmoothScaling(z < kSmoothBelowZoom);
    viewport()->update();
    emit zoomChanged(zoom);
}

void DocumentViewer::zoomIn()
{
    // 1.25 and the 0.8 of zoomOut are reciprocals, so one step each way returns to the same zoom
    // within the limits.
    setZoom(zoom * 1.25);
}

void DocumentViewer::zoomOut()
{
    setZoom(zoom * 0.8);
}

void DocumentViewer::zoomActualSize()
{
    setZoom(1.0);
}

void DocumentViewer::zoomToFit()
{
    const QRectF bounds = sceneRect();
    if (!pageShown() || bounds.width() <= 0 || bounds.height() <= 0) return;
    resetTransform();
    fitInView(bounds, Qt::KeepAspectRatio);
    // The fit keeps the aspect ratio and the view is not rotated, so the horizontal factor is the
    // whole scale.
    const double fitted = transform().m11();
    zoom = clampZoom(fitted);
    // Outside the range the view takes the clamped scale too, so that later zoom steps,
    // which scale relative to `zoom`, keep the view and `zoom` equal.
    if (zoom != fitted) {
        // Example: a scene 20000 units wide in a 1000 pixel viewport fits at about 0.05; `zoom`
        // becomes 0.1, so the view is set to 0.1 and centred again.
        resetTransform();
        scale(zoom, zoom);
        centerOn(bounds.center());
    }
    setSmoothScaling(zoom < kSmoothBelowZoom);
    viewport()->update();
    emit zoomChanged(zoom);
}

void DocumentViewer::setSearchHighlights(const QList<QRect>& rects, const QRect& focused)
{
    highlightRects = rects;
    focusedHighlight = focused;
    if (!focused.isNull() && pageShown()) {
        // A fit still waiting would undo the centring below.
        ++refitGeneration;
        QPointF centre = QRectF(focused).center();
        const int w = displayedImageWidth();
        // Highlight rectangles are in page pixels; side by side, the view goes to the right-hand
        // copy. With a page 1000 wide and a gap of 48, x moves by 1048.
        if (viewMode == ViewMode::SideBySide && w > 0) centre.rx() += w + kSideBySideGap;
        centerOn(centre);
    }
    viewport()->update();
}

void DocumentViewer::clearHighlights()
{
    if (highlightRects.isEmpty() && focusedHighlight.isNull()) return;
    highlightRects.clear();
    focusedHighlight = QRect();
    viewport()->update();
}

void DocumentViewer::setDropHighlight(bool on)
{
    if (on == dropHighlight) return;
    dropHighlight = on;
    viewport()->update();
}

void DocumentViewer::setProfileCaption(const QString& caption)
{
    profileCaption = caption;
    if (!pageShown()) viewport()->update();
}

void DocumentViewer::relayout()
{
    if (!pageShown()) {
        originalFrame->hide();
        processedFrame->hide();
        return;
    }
    const QSize size = displayedSize();
    const int w = size.width();
    const int h = size.height();
    // Undoes the shift that the split curtain gave the 1-bit pixmap inside its frame.
    originalItem->setPos(0, 0);
    processedItem->setPos(0, 0);
    // Border around the page in page pixels: 4 % of the shorter side but at least 36. A 2480 x
    // 3508 page gets 99.2, a 600 x 800 page 36.
    const double m = std::max(36.0, 0.04 * std::min(w, h));

    if (viewMode == ViewMode::SideBySide) {
        originalFrame->setPos(0, 0);
        processedFrame->setPos(w + kSideBySideGap, 0);
        originalFrame->setRect(0, 0, w, h);
        processedFrame->setRect(0, 0, w, h);
        originalFrame->show();
        processedFrame->show();
        scene->setSceneRect(-m, -m, 2.0 * w + kSideBySideGap + 2 * m, h + 2 * m);
        return;
    }

    originalFrame->setPos(0, 0);
    processedFrame->setPos(0, 0);
    scene->setSceneRect(-m, -m, w + 2 * m, h + 2 * m);
    // Tested before the curtain, so a peek shows the whole original there too. Side by side has
    // already returned: the original is visible anyway.
    if (peekingOriginal) {
        originalFrame->setRect(0, 0, w, h);
        originalFrame->show();
        processedFrame->hide();
    } else if (viewMode == ViewMode::SplitCurtain) {
        // Example: a width of 1000 and a fraction of 0.5 give 500, so the original is clipped to
        // 0..500 and the other frame covers 500..1000. hitSplitDivider rounds the same way, which
        // keeps the grab area on the visible edge.
        const int g = int(std::lround(w * splitFraction));
        originalFrame->setRect(0, 0, g, h);
        originalFrame->show();
        processedFrame->setPos(g, 0);
        processedFrame->setRect(0, 0, std::max(w - g, 0), h);
        // The frame moved right by g, so its pixmap moves back by g and each pixel stays at its
        // own place on the page.
        processedItem->setPos(-g, 0);
        processedFrame->show();
    } else {
        originalFrame->hide();
        processedFrame->setRect(0, 0, w, h);
        processedFrame->show();
    }
}

void DocumentViewer::setSmoothScaling(bool on)
{
    // The view's hint alone is not enough: a pixmap item applies its own transformation mode when
    // it paints.
    setRenderHint(QPainter::SmoothPixmapTransform, on);
    const Qt::TransformationMode mode = on ? Qt::SmoothTransformation : Qt::FastTransformation;
    originalItem->setTransformationMode(mode);
    processedItem->setTransformationMode(mode);
}

void DocumentViewer::updateCursor()
{
    // The first match wins, in line with mousePressEvent: the divider goes before panning, and a
    // held Space goes before the tool.
    Qt::CursorShape shape = Qt::OpenHandCursor;
    if (!pageShown())
        shape = hoveredCard >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor;
    else if (draggingDivider || hoverDivider)
        shape = Qt::SplitHCursor;
    else if (panning)
        shape = Qt::ClosedHandCursor;
    else if (spaceHeld)
        shape = Qt::OpenHandCursor;
    else if (activeTool != ViewerTool::Pan)
        shape = Qt::CrossCursor;
    viewport()->setCursor(shape);
}

void DocumentViewer::cancelToolDrag()
{
    selectionItem->hide();
    // With this cleared, the button release that follows reports no region.
    selecting = false;
}

void DocumentViewer::endPeek()
{
    peekingOriginal = false;
    relayout();
    updateCursor();
    viewport()->update();
    emit peekOriginalChanged(false);
}

void DocumentViewer::clearPixelInfo()
{
    // The "no pixel" signal goes out once on leaving the page, not on every move outside it.
    if (!pixelInfoShown) return;
    pixelInfoShown = false;
    emit cursorPixelInfo(-1, -1, -1, false);
}

void DocumentViewer::reportPixelInfo(const QPointF& scenePos)
{
    const QSize size = displayedSize();
    // Rounds down rather than towards zero: -0.4 must become -1, off the page, and not pixel 0.
    int x = int(std::floor(scenePos.x()));
    const int y = int(std::floor(scenePos.y()));
    bool onPage = true;
    // Example with a page 1000 wide and a gap of 48: x = 1020 lies in the gap and is off the page,
    // x = 1100 is pixel 52 of the right-hand copy.
    if (viewMode == ViewMode::SideBySide && x >= size.width()) {
        if (x < size.width() + kSideBySideGap)
            onPage = false;
        else
            x -= size.width() + kSideBySideGap;
    }
    if (!onPage || x < 0 || y < 0 || x >= size.width() || y >= size.height()) {
        clearPixelInfo();
        return;
    }
    // The images may differ in size or one may be null, so each is checked by itself; outside the
    // original the grey value is 0, outside the 1-bit page the pixel counts as not black.
    const int originalGray = original.valid(x, y) ? qGray(original.pixel(x, y)) : 0;
    const bool black = processed.valid(x, y) && qGray(processed.pixel(x, y)) < 128;
    pixelInfoShown = true;
    emit cursorPixelInfo(x, y, originalGray, black);
}

bool DocumentViewer::hitSplitDivider(const QPoint& viewportPos) const
{
    if (!pageShown() || viewMode != ViewMode::SplitCurtain || peekingOriginal) return false;
    const QSize size = displayedSize();
    const double x = std::lround(size.width() * splitFraction);
    const QPointF top = viewportTransform().map(QPointF(x, 0));
    const QPointF bottom = viewportTransform().map(QPointF(x, size.height()));
    // Measured in viewport pixels, so the divider is equally easy to grab at any zoom: 12 to each
    // side and 14 beyond its ends.
    return viewportPos.y() >= std::min(top.y(), bottom.y()) - 14 &&
           viewportPos.y() <= std::max(top.y(), bottom.y()) + 14 &&
           std::abs(viewportPos.x() - top.x()) <= 12;
}

QPointF DocumentViewer::clampToImage(const QPointF& scenePos, bool right) const
{
    const QSize size = displayedSize();
    const double o = right ? size.width() + kSideBySideGap : 0;
    // The upper limit is the page width itself, one past the last pixel, so a drag can take in the
    // last column. On the right-hand copy of a page 1000 wide with a gap of 48, x stays within
    // 1048..2048.
    return {std::clamp(scenePos.x(), o, o + size.width()),
            std::clamp(scenePos.y(), 0.0, double(size.height()))};
}

QRect DocumentViewer::sceneRectToImageRect(const QRectF& sceneRect, bool right) const
{
    const QSize size = displayedSize();
    const int w = size.width();
    const int h = size.height();
    if (w < 1 || h < 1) return {};
    const double o = right ? w + kSideBySideGap : 0;
    const QRectF r = sceneRect.normalized();
    // Edges are rounded outwards, so a partly covered pixel counts: 10.2 to 14.6 gives left 10,
    // right edge 15 and width 5.
    const int left = std::clamp(int(std::floor(r.x() - o)), 0, w - 1);
    const int top = std::clamp(int(std::floor(r.y())), 0, h - 1);
    const int rightEdge = std::clamp(int(std::ceil(r.x() + r.width() - o)), 0, w);
    const int bottomEdge = std::clamp(int(std::ceil(r.y() + r.height())), 0, h);
    return QRect(left, top, std::max(rightEdge - left, 0), std::max(bottomEdge - top, 0));
}

void DocumentViewer::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!pageShown()) {
        if (event->button() == Qt::LeftButton) {
            for (int i = 0; i < 3; ++i) {
                // The card rectangles are in viewport coordinates, and the index reported is the
                // card's position in the array.
                if (cardRects[i].contains(pos)) {
                    emit emptyStateActionRequested(i);
                    event->accept();
                    return;
                }
            }
        }
        QGraphicsView::mousePressEvent(event);
        return;
    }
    // Tested before the divider and the tool, or a click on the chip would start a drag on the
    // page beneath it.
    if (event->button() == Qt::LeftButton && activeTool != ViewerTool::Pan &&
        doneChipRect.contains(pos)) {
        setActiveTool(ViewerTool::Pan);
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && hitSplitDivider(pos)) {
        draggingDivider = true;
        updateCursor();
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    // While Space is held or the original is peeked at, the press falls through to panning and the
    // tool stays chosen.
    if (event->button() == Qt::LeftButton && activeTool != ViewerTool::Pan && !spaceHeld &&
        !peekingOriginal) {
        if (processed.isNull()) {
            QGraphicsView::mousePressEvent(event);
            return;
        }
        const QPointF scenePos = mapToScene(pos);
        // The copy is chosen once, at the middle of the gap (x = 1024 for a width of 1000 and a
        // gap of 48), and kept for the whole drag, so a rectangle cannot span both.
        selectionOnRight = viewMode == ViewMode::SideBySide &&
                           scenePos.x() >= processed.width() + kSideBySideGap / 2;
        selectionAnchor = clampToImage(scenePos, selectionOnRight);
        selecting = true;

        QColor pen;
        QColor fill;
        Qt::PenStyle style = Qt::DashLine;
        switch (activeTool) {
            case ViewerTool::Crop:
                pen = QColor(6, 182, 212);
                fill = QColor(6, 182, 212, 42);
                break;
            case ViewerTool::Erase:
                pen = QColor(16, 185, 129);
                fill = QColor(255, 255, 255, 175);
                break;
            default:
                pen = QColor(239, 68, 68);
                fill = QColor(0, 0, 0, 215);
                style = Qt::SolidLine;
                break;
        }
        QPen outline(pen, 2, style);
        // A cosmetic pen stays 2 pixels wide at any zoom.
        outline.setCosmetic(true);
        selectionItem->setPen(outline);
        selectionItem->setBrush(fill);
        selectionItem->setRect(QRectF(selectionAnchor, QSizeF(0, 0)));
        selectionItem->show();
        event->accept();
        return;
    }
    // Reached by the middle button with any tool, and by the left button with Pan, a held Space or
    // a peek.
    panning = true;
    lastPanPos = pos;
    updateCursor();
    event->accept();
}

void DocumentViewer::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!pageShown()) {
        int hovered = -1;
        for (int i = 0; i < 3 && hovered < 0; ++i)
            if (cardRects[i].contains(pos)) hovered = i;
        if (hovered != hoveredCard) {
            hoveredCard = hovered;
            updateCursor();
            viewport()->update();
        }
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    // A running drag is handled first and returns, so hover and pixel readout rest until it ends.
    if (draggingDivider) {
        // Scene x over page width: 300 of 1000 gives 0.3. The limits keep the divider off the page
        // edges, and a width of at least 1 avoids dividing by zero.
        const double f =
            std::clamp(mapToScene(pos).x() / std::max(displayedSize().width(), 1), 0.02, 0.98);
        if (std::abs(splitFraction - f) >= 0.0005) {
            splitFraction = f;
            relayout();
            viewport()->update();
        }
        event->accept();
        return;
    }
    if (panning) {
        // The scroll bars move against the mouse, so the page follows it.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + lastPanPos.x() - pos.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + lastPanPos.y() - pos.y());
        lastPanPos = pos;
        event->accept();
        return;
    }
    if (selecting) {
        selectionItem->setRect(
            QRectF(selectionAnchor, clampToImage(mapToScene(pos), selectionOnRight)).normalized());
        event->accept();
        return;
    }
    if (activeTool != ViewerTool::Pan && !peekingOriginal && doneChipRect.contains(pos)) {
        viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        hoverDivider = hitSplitDivider(pos);
        updateCursor();
    }
    reportPixelInfo(mapToScene(pos));
    QGraphicsView::mouseMoveEvent(event);
}

void DocumentViewer::mouseReleaseEvent(QMouseEvent* event)
{
    if (draggingDivider && event->button() == Qt::LeftButton) {
        draggingDivider = false;
        updateCursor();
        event->accept();
        return;
    }
    if (panning && (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)) {
        panning = false;
        updateCursor();
        event->accept();
        return;
    }
    if (selecting && event->button() == Qt::LeftButton) {
        // The drag is finished and hidden before the signal goes out, so a slot may load new
        // images or change the tool.
        selecting = false;
        const QPointF end = clampToImage(mapToScene(event->position().toPoint()), selectionOnRight);
        selectionItem->hide();
        const QRect imageRect =
            sceneRectToImageRect(QRectF(selectionAnchor, end).normalized(), selectionOnRight);
        // Both sides must reach the minimum: 3 x 50 is dropped, 4 x 4 is reported.
        if (imageRect.width() >= kMinRegion && imageRect.height() >= kMinRegion)
            emit regionSelected(activeTool, imageRect);
        event->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void DocumentViewer::wheelEvent(QWheelEvent* event)
{
    if (!pageShown()) {
        event->ignore();
        return;
    }
    ++refitGeneration;
    const double factor = event->angleDelta().y() > 0 ? kWheelStep : 1.0 / kWheelStep;
    const double next = clampZoom(zoom * factor);
    if (std::abs(next - zoom) > 0.0005) {
        // The ratio uses the clamped value: from 7.5 a step in would give 8.85, so the view grows
        // only by 8.0 / 7.5.
        scale(next / zoom, next / zoom);
        zoom = next;
        setSmoothScaling(zoom < kSmoothBelowZoom);
        viewport()->update();
        emit zoomChanged(zoom);
    }
    event->accept();
}

void DocumentViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape works in two stages: the first press drops the drag and keeps the tool, the next
        // one returns to Pan.
        if (selecting) {
            cancelToolDrag();
        } else if (activeTool != ViewerTool::Pan) {
            setActiveTool(ViewerTool::Pan);
        }
        event->accept();
        return;
    }
    // A held key repeats its press event; only the first one may start the peek.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && pageShown()) {
        spaceHeld = true;
        if (activeTool != ViewerTool::Pan) {
            // Space-drag pans with a tool; peeking would hide the page being marked.
            updateCursor();
        } else if (!peekingOriginal) {
            peekingOriginal = true;
            cancelToolDrag();
            relayout();
            updateCursor();
            viewport()->update();
            emit peekOriginalChanged(true);
        }
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void DocumentViewer::keyReleaseEvent(QKeyEvent* event)
{
    // Repeated releases arrive while the key is still down; acting on them would make the peek
    // flicker.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld = false;
        // This also ends a peek that setPeekOriginal turned on.
        if (peekingOriginal) endPeek();
        updateCursor();
        event->accept();
        return;
    }
    QGraphicsView::keyReleaseEvent(event);
}

void DocumentViewer::leaveEvent(QEvent* event)
{
    // No more moves arrive once the mouse is outside, so hover states must be cleared here or they
    // would stick.
    if (hoveredCard >= 0 || hoverDivider) {
        hoveredCard = -1;
        hoverDivider = false;
        updateCursor();
        viewport()->update();
    }
    clearPixelInfo();
    QGraphicsView::leaveEvent(event);
}

void DocumentViewer::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // A resize keeps the zoom; nothing here starts a new fit.
    viewport()->update();
}

void DocumentViewer::contextMenuEvent(QContextMenuEvent* event)
{
    if (!pageShown()) {
        QGraphicsView::contextMenuEvent(event);
        return;
    }
    emit canvasContextMenuRequested(event->globalPos());
    event->accept();
}

}  // namespace Tessivo
