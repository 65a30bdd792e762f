// What the page canvas paints besides its two pixmap items: the backdrop with a page card
// under each image, and the overlay in viewport pixels (divider, badges, banners, search
// highlights, the empty state), which also records the hit areas the mouse handlers test.
#include "app/shell/viewer/document_viewer.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/translation/ui_text_translation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Tessivo {

namespace {

// Palette colours reach this as strings that QColor parses. `alpha` runs from 0 (clear) to 255
// (opaque) and replaces any alpha the string itself carried.
QColor withAlpha(const QString& colour, int alpha)
{
    QColor c(colour);
    c.setAlpha(alpha);
    return c;
}

// Changes only the size and weight of the painter's current font, so the family carries over.
// Sizes are in pixels because the text boxes below are fixed pixel heights. Call it before
// measuring text, as QFontMetricsF reads the font set here.
void setPixelFont(QPainter& painter, int pixelSize, bool bold)
{
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    painter.setFont(font);
}

// A rounded, outlined label: the "ORIGINAL" and "1-BIT CLEAN" marks of the two images.
void paintBadge(QPainter& painter, const QRectF& box, const QString& text, const QColor& border,
                const QColor& textColour)
{
    // The text is translated here, so callers pass the English source, and it is drawn in whatever
    // font the caller has set. Radius 11 is half the 22 pixel height that callers use, which gives
    // fully round ends.
    painter.setPen(QPen(border, 1));
    painter.setBrush(QColor(15, 23, 42, 215));
    painter.drawRoundedRect(box, 11, 11);
    painter.setPen(textColour);
    painter.drawText(box, Qt::AlignCenter, translateUiText(text));
}

// Texts are kept as untranslated UTF-8 literals so that the table can be constexpr.
// paintEmptyState translates them at each paint.
struct EmptyStateCard {
    int glyph;
    const char* title;
    const char* subtitle;
};

// In the order of emptyStateActionRequested.
constexpr EmptyStateCard kCards[3] = {
    {IconGlyph::Scanner, "TWAIN Scan", "ADF / Flatbed (F5)"},
    {IconGlyph::OpenFile, "Open Files", "Images or PDF (Ctrl+O)"},
    {IconGlyph::Folder, "Import Folder", "Mixed Batch Directory"},
};

}  // namespace

// Works in two coordinate systems: the gradient in viewport pixels, then the page cards in scene
// units. The exposed rectangle is ignored because the gradient is laid out over the whole
// viewport.
void DocumentViewer::drawBackground(QPainter* painter, const QRectF&)
{
    const ThemePalette palette = themePalette(currentThemeId());
    const QRectF view = viewport()->rect();
    painter->save();
    painter->resetTransform();
    // The radius is 0.72 of the longer side, just over the 0.707 at which a square view has its
    // corners. In a 1000 x 600 view it is 720 and the corners lie about 583 from the centre, so
    // they come close to the edge colour without quite reaching it.
    QRadialGradient gradient(view.center(), 0.72 * std::max(view.width(), view.height()));
    gradient.setColorAt(0, palette.backdropCenter);
    gradient.setColorAt(1, palette.backdropEdge);
    painter->fillRect(view, gradient);
    // Brings the scene transform back; without it the page cards would be drawn at viewport
    // coordinates and ignore zoom and scrolling.
    painter->restore();

    if (!pageShown()) return;
    const QSize size = displayedSize();
    // Both cards take the displayed size, so a side whose image is null still shows a full white
    // sheet. With a 2480 pixel wide page the second card starts at scene x 2528.
    paintPageCard(*painter, QRectF(0, 0, size.width(), size.height()));
    if (viewMode == ViewMode::SideBySide)
        paintPageCard(*painter,
                      QRectF(size.width() + kSideBySideGap, 0, size.width(), size.height()));
}

// Draws in scene units, so the shadow offset `d` is divided by the zoom to hold its screen size:
// at zoom 0.5 it is 20 page pixels, or 10 on screen. At zoom 0.1 the limit of 0.25 gives 40 page
// pixels, or 4 on screen. Above zoom 2.5 the floor of 4 page pixels applies and the shadow grows
// with the page.
void DocumentViewer::paintPageCard(QPainter& painter, const QRectF& pageRect) const
{
    // The shadow keeps about 10 screen pixels at every zoom down to 0.25.
    const double d = std::max(4.0, 10.0 / std::max(zoom, 0.25));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 115));
    // The shadow goes first and the opaque sheet covers most of it, leaving a strip along the
    // right and bottom edges.
    painter.drawRect(pageRect.translated(0.6 * d, d));
    QPen border(QColor(51, 65, 85), 1);
    // A cosmetic pen stays one pixel wide at any zoom instead of scaling with the page.
    border.setCosmetic(true);
    painter.setPen(border);
    painter.setBrush(Qt::white);
    painter.drawRect(pageRect);
    painter.restore();
}

// Resets the transform so that labels and lines keep their size at every zoom; helpers that follow
// the page map its points through viewportTransform() themselves. Painting has a side effect the
// mouse handlers depend on: doneChipRect and cardRects are written here.
void DocumentViewer::drawForeground(QPainter* painter, const QRectF&)
{
    painter->save();
    painter->resetTransform();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                            QPainter::SmoothPixmapTransform);
    // Set again below only while the tool banner shows, so that a hidden chip is never hit.
    doneChipRect = QRectF();
    if (pageShown()) {
        // Peeking hides the divider and the tool banner. The peek and tool banners both sit at y
        // 12, and their conditions exclude each other. Highlights come last, so they lie over
        // everything else.
        if (viewMode == ViewMode::SplitCurtain && !peekingOriginal) paintDivider(*painter);
        if (viewMode == ViewMode::SideBySide) paintSideBySideBadges(*painter);
        if (peekingOriginal) paintPeekBanner(*painter);
        if (activeTool != ViewerTool::Pan && !peekingOriginal) paintToolBanner(*painter);
        if (!highlightRects.isEmpty() || !focusedHighlight.isNull()) paintHighlights(*painter);
    } else {
        paintEmptyState(*painter);
    }
    painter->restore();
}

void DocumentViewer::paintDivider(QPainter& painter)
{
    const QSize size = displayedSize();
    // Rounds the divider to a whole page pixel: half of a 2479 pixel wide page is 1239.5, drawn at
    // 1240.
    const double x = std::lround(size.width() * splitFraction);
    const QTransform toView = viewportTransform();
    const QPointF mappedTop = toView.map(QPointF(x, 0));
    const QPointF mappedBottom = toView.map(QPointF(x, size.height()));
    const double leftEdge = toView.map(QPointF(0, 0)).x();
    const double rightEdge = toView.map(QPointF(size.width(), 0)).x();
    // Cuts the line to the visible part of the page so that the round handle stays reachable. A
    // page running from y -500 to 1500 in an 800 pixel high viewport gives 0 to 800, with the
    // handle at 400. When the page is scrolled out vertically, nothing is drawn.
    const double top = std::max(mappedTop.y(), 0.0);
    const double bottom = std::min(mappedBottom.y(), double(viewport()->height()));
    if (bottom <= top) return;
    const double vx = mappedTop.x();

    // The dark 4 pixel line under the 2 pixel one leaves a dark rim of one pixel on each side,
    // which keeps the divider visible on white paper.
    painter.setPen(QPen(QColor(0, 0, 0, 140), 4));
    painter.drawLine(QPointF(vx, top), QPointF(vx, bottom));
    painter.setPen(QPen(QColor(0x06, 0xb6, 0xd4), 2));
    painter.drawLine(QPointF(vx, top), QPointF(vx, bottom));

    const QPointF c(vx, (top + bottom) / 2);
    painter.setPen(QPen(QColor(0x38, 0xbd, 0xf8), 2));
    painter.setBrush(QColor(15, 23, 42, 240));
    painter.drawEllipse(c, 16, 16);
    QPen chevron(QColor(0xf8, 0xfa, 0xfc), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(chevron);
    painter.setBrush(Qt::NoBrush);
    // `side` mirrors one chevron into two: each starts 3 pixels from the centre and has its tip at
    // 7, pointing away from the divider.
    for (const double side : {-1.0, 1.0}) {
        const QPointF points[3] = {{c.x() + side * 3, c.y() - 4},
                                   {c.x() + side * 7, c.y()},
                                   {c.x() + side * 3, c.y() + 4}};
        painter.drawPolyline(points, 3);
    }

    setPixelFont(painter, 10, true);
    const double badgeY = std::max(top + 10, 12.0);
    // Each badge is dropped when its side of the page is too narrow. 86 is a 10 pixel inset, the
    // 74 pixel badge and 2 pixels before the divider; 106 below is the same sum for the 94 pixel
    // badge. When the page edge is scrolled out of view, the badge is held 12 pixels from the left
    // of the viewport, or 14 from the right.
    if (vx - leftEdge > 86)
        paintBadge(painter, QRectF(std::max(leftEdge + 10, 12.0), badgeY, 74, 22),
                   QStringLiteral("ORIGINAL"), QColor(0xf5, 0x9e, 0x0b), QColor(0xfb, 0xbf, 0x24));
    if (rightEdge - vx > 106)
        paintBadge(
            painter, QRectF(std::min(rightEdge - 104, viewport()->width() - 108.0), badgeY, 94, 22),
            QStringLiteral("1-BIT CLEAN"), QColor(0x06, 0xb6, 0xd4), QColor(0x38, 0xbd, 0xf8));
}

void DocumentViewer::paintSideBySideBadges(QPainter& painter)
{
    const QSize size = displayedSize();
    const QTransform toView = viewportTransform();
    const QPointF origin = toView.map(QPointF(0, 0));
    const double x1 = toView.map(QPointF(size.width() + kSideBySideGap, 0)).x();
    // Keeps the badges 12 pixels below the top of the viewport when the top of the page is
    // scrolled away.
    const double y = std::max(origin.y() + 10, 12.0);
    setPixelFont(painter, 10, true);
    paintBadge(painter, QRectF(std::max(origin.x() + 10, 12.0), y, 82, 22),
               QStringLiteral("ORIGINAL"), QColor(0xf5, 0x9e, 0x0b), QColor(0xfb, 0xbf, 0x24));
    // The minimum of 104 follows from the left badge at its own minimum: it spans 12 to 94, and 10
    // pixels of space come after it.
    paintBadge(painter, QRectF(std::max(x1 + 10, 104.0), y, 94, 22), QStringLiteral("1-BIT CLEAN"),
               QColor(0x06, 0xb6, 0xd4), QColor(0x38, 0xbd, 0xf8));
}

void DocumentViewer::paintPeekBanner(QPainter& painter)
{
    const QString text = translateUiText(
        QStringLiteral("VIEWING ORIGINAL GRAYSCALE SCAN (Release Space for 1-Bit)"));
    setPixelFont(painter, 11, true);
    // Measured after translation and after the font is set, since both change the width. The 28
    // added are 14 pixels of padding on each side: a 372 pixel text in a 1000 pixel viewport gives
    // a box from 300 to 700.
    const double t = QFontMetricsF(painter.font()).horizontalAdvance(text);
    const QRectF box((viewport()->width() - t - 28) / 2, 12, t + 28, 28);
    painter.setPen(QPen(QColor(0xf5, 0x9e, 0x0b), 1.3));
    painter.setBrush(QColor(120, 53, 15, 230));
    painter.drawRoundedRect(box, 14, 14);
    painter.setPen(QColor(0xfe, 0xf3, 0xc7));
    painter.drawText(box, Qt::AlignCenter, text);
}

void DocumentViewer::paintToolBanner(QPainter& painter)
{
    QString text;
    QColor accent;
    switch (activeTool) {
        case ViewerTool::Crop:
            text = QStringLiteral("Crop Tool: Drag box to crop tightly • Space+Drag to pan");
            accent = QColor(0x06, 0xb6, 0xd4);
            break;
        case ViewerTool::Erase:
            text = QStringLiteral(
                "Erase Zone: Drag box over noise/marks to whiten • Space+Drag to pan");
            accent = QColor(0x10, 0xb9, 0x81);
            break;
        // drawForeground does not call this for Pan, so the default covers redaction, and would
        // also take any tool added to the enum without a case of its own.
        default:
            text = QStringLiteral(
                "Redact Zone: Drag box to permanently black-out & strip OCR • "
                "Space+Drag to pan");
            accent = QColor(0xef, 0x44, 0x44);
            break;
    }
    text = translateUiText(text);
    setPixelFont(painter, 11, true);
    const double t = QFontMetricsF(painter.font()).horizontalAdvance(text);
    // The extra 96 pixels hold 14 of left padding, 4 of slack for the text and the Done chip with
    // its margins. The text box ends at t + 18 and the chip starts at t + 32, both measured from
    // the banner's left edge.
    const QRectF banner((viewport()->width() - t - 96) / 2, 12, t + 96, 30);
    painter.setPen(QPen(accent, 1.4));
    painter.setBrush(QColor(15, 23, 42, 238));
    painter.drawRoundedRect(banner, 15, 15);
    painter.setPen(QColor(0xf8, 0xfa, 0xfc));
    painter.drawText(QRectF(banner.x() + 14, 12, t + 4, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     text);

    // Stored in viewport pixels for hit testing and valid until the next foreground paint, which
    // clears it first.
    doneChipRect = QRectF(banner.right() - 64, 16, 58, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(doneChipRect, 11, 11);
    painter.setPen(Qt::white);
    painter.drawText(doneChipRect, Qt::AlignCenter, translateUiText(QStringLiteral("Done")));
}

void DocumentViewer::paintHighlights(QPainter& painter)
{
    // In SideBySide each highlight is drawn twice, once per image, with the copy shifted in page
    // pixels: 2528 for a processed image 2480 wide. An offset of 0 means a single drawing.
    const int offset = viewMode == ViewMode::SideBySide && !processed.isNull()
                           ? processed.width() + kSideBySideGap
                           : 0;
    for (const QRect& rect : highlightRects) {
        // The focused rectangle may also be in the list. Skipping it here avoids a double fill,
        // and drawing it last keeps it above its neighbours.
        if (rect == focusedHighlight) continue;
        paintHighlight(painter, rect, 0, false);
        if (offset > 0) paintHighlight(painter, rect, offset, false);
    }
    if (focusedHighlight.isNull()) return;
    paintHighlight(painter, focusedHighlight, 0, true);
    if (offset > 0) paintHighlight(painter, focusedHighlight, offset, true);
}

void DocumentViewer::paintHighlight(QPainter& painter, const QRect& pageRect, int offset,
                                    bool focused)
{
    // Page rectangles come from search results; one whose extent does not fit an int cannot
    // lie on a page.
    if (pageRect.isNull()) return;
    // QRect stores its edges as ints and its own width() could overflow. An extent from
    // -2000000000 to 2000000000 is 4000000001 wide, which fits a qint64 and is then rejected.
    const qint64 width = qint64(pageRect.right()) - pageRect.left() + 1;
    const qint64 height = qint64(pageRect.bottom()) - pageRect.top() + 1;
    if (std::abs(width) > INT_MAX || std::abs(height) > INT_MAX) return;
    // Adds a margin of 3 page pixels on each side, in double so that edges near the int limits
    // cannot overflow. A 50 x 20 rectangle at (100, 200) becomes 56 x 26 at (97, 197). The margin
    // scales with the zoom, while the pen widths below are viewport pixels and do not.
    const QRectF grown(double(pageRect.left()) - 3 + offset, double(pageRect.top()) - 3,
                       double(width) + 6, double(height) + 6);
    // Normalizing covers a rectangle whose right edge lies left of its left edge, so that the
    // visibility test and the rounded outline get positive sizes.
    const QRectF box = viewportTransform().mapRect(grown).normalized();
    if (!box.intersects(QRectF(viewport()->rect()))) return;

    if (focused) {
        // A wide translucent halo 2 pixels outside the box; the sharper outline and the fill
        // follow in the shared call at the end.
        painter.setPen(QPen(QColor(6, 182, 212, 130), 5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-2, -2, 2, 2), 4, 4);
        painter.setPen(QPen(QColor(0x06, 0xb6, 0xd4), 2.2));
        painter.setBrush(QColor(56, 189, 248, 82));
    } else {
        painter.setPen(QPen(QColor(0xf5, 0x9e, 0x0b), 1.6));
        painter.setBrush(QColor(251, 191, 36, 68));
    }
    painter.drawRoundedRect(box, 3, 3);
}

// Lays the panel out from top to bottom with `y` as the running position, so a change in one block
// moves those below it. It also records the card hit areas.
void DocumentViewer::paintEmptyState(QPainter& painter)
{
    const ThemePalette palette = themePalette(currentThemeId());
    const double viewW = viewport()->width();
    const double viewH = viewport()->height();
    // The panel keeps a margin until it reaches its limits: a 1000 pixel wide view gives 620, and
    // a 400 pixel one gives 380. A view narrower than 380 cuts the panel equally on both sides,
    // since its left edge goes negative.
    const double panelW = std::min(std::max(viewW - 64, 380.0), 620.0);
    const double panelH = std::min(std::max(viewH - 48, 280.0), 350.0);
    const QRectF panel((viewW - panelW) / 2, (viewH - panelH) / 2, panelW, panelH);

    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(palette.panelBackground, 240));
    painter.drawRoundedRect(panel, 16, 16);

    QPen frame = dropHighlight ? QPen(QColor(palette.accent), 2.4)
                               : QPen(QColor(palette.controlBorder), 1.5);
    frame.setStyle(Qt::DashLine);
    painter.setPen(frame);
    painter.setBrush(dropHighlight ? QBrush(QColor(6, 182, 212, 24)) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(panel.adjusted(10, 10, -10, -10), 12, 12);

    double y = panel.top() + 28;
    if (!emptyStateIcon.isNull()) {
        painter.drawPixmap(QRectF(panel.center().x() - 22, y, 44, 44), emptyStateIcon,
                           QRectF(emptyStateIcon.rect()));
        // 44 pixels of icon and 10 of space. Without an icon, everything below moves up by 54.
        y += 54;
    }

    setPixelFont(painter, 19, true);
    painter.setPen(QColor(palette.textPrimary));
    painter.drawText(
        QRectF(panel.left() + 24, y, panelW - 48, 26), Qt::AlignCenter,
        translateUiText(dropHighlight ? QStringLiteral("Release to Import into Tessivo Batch")
                                      : QStringLiteral("Scan or Drop Documents Here to Begin")));
    y += 30;
    setPixelFont(painter, 12, false);
    painter.setPen(QColor(palette.textMuted));
    // A long translation takes a second line instead of running past the panel's sides.
    const QString formats =
        translateUiText(QStringLiteral("Supports PDF, Multi-Page TIFF, JPEG, PNG & BMP "
                                       "• Mixed batch folders expand automatically"));
    const QRectF formatsBox(panel.left() + 28, y, panelW - 56, 20);
    const int wrapped = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // Measures the wrapped text and rounds up to whole pixels, with one 20 pixel line as the
    // minimum. A measured height of 31.2 becomes 32, and the chip and cards move down 12 pixels
    // further than with one line.
    const double formatsHeight =
        std::max(formatsBox.height(),
                 std::ceil(painter.boundingRect(formatsBox, wrapped, formats).height()));
    painter.drawText(QRectF(formatsBox.topLeft(), QSizeF(formatsBox.width(), formatsHeight)),
                     Qt::AlignCenter | Qt::TextWordWrap, formats);
    y += formatsHeight + 8;

    setPixelFont(painter, 11, true);
    const QString chipText =
        translateUiText(QStringLiteral("Active Job Profile: ") + profileCaption);
    // The cap keeps a long profile name inside the panel, at most 560 pixels in a 620 pixel one.
    const double chipW =
        std::min(QFontMetricsF(painter.font()).horizontalAdvance(chipText) + 28, panelW - 60);
    const QRectF chip(panel.center().x() - chipW / 2, y, chipW, 24);
    painter.setPen(QPen(QColor(palette.accent), 1));
    painter.setBrush(withAlpha(palette.accent, currentThemeId() == AppThemeId::Light ? 28 : 40));
    painter.drawRoundedRect(chip, 12, 12);
    painter.setPen(QColor(palette.accent));
    painter.drawText(chip, Qt::AlignCenter, chipText);

    const double cardTop = y + 38;
    // Cards take the height left above a 24 pixel bottom margin, within 68 to 88. In a 350 pixel
    // panel with an icon and one line of formats, cardTop is 178 below the panel top, leaving 148,
    // so they get 88; in a 280 pixel panel they get 78.
    const double cardH = std::min(std::max(panel.bottom() - cardTop - 24, 68.0), 88.0);
    // 80 is two side margins of 28 and two gaps of 12. A 620 pixel panel gives 180 pixel cards
    // starting at 28, 220 and 412.
    const double cardW = (panelW - 80) / 3;
    for (int i = 0; i < 3; ++i) {
        const QRectF card(panel.left() + 28 + i * (cardW + 12), cardTop, cardW, cardH);
        // The index matches hoveredCard and kCards. These rectangles are not cleared when a page
        // is shown, so they then still hold the last empty-state layout.
        cardRects[i] = card;
        const bool hovered = i == hoveredCard;
        painter.setPen(hovered ? QPen(QColor(palette.accent), 1.6)
                               : QPen(QColor(palette.controlBorder), 1));
        painter.setBrush(hovered ? withAlpha(palette.hoverBackground, 245)
                                 : withAlpha(palette.controlBackground, 235));
        painter.drawRoundedRect(card, 10, 10);

        // The icon is requested at the viewport's device pixel ratio and drawn from its full pixel
        // rectangle into a 22 pixel box, which keeps it sharp on high-density screens.
        const QPixmap icon = makeIcon(kCards[i].glyph, 22)
                                 .pixmap(QSize(22, 22), viewport()->devicePixelRatioF(),
                                         hovered ? QIcon::Active : QIcon::Normal);
        painter.drawPixmap(QRectF(card.center().x() - 11, card.top() + 10, 22, 22), icon,
                           QRectF(icon.rect()));

        setPixelFont(painter, 13, true);
        painter.setPen(QColor(hovered ? palette.accent : palette.textPrimary));
        painter.drawText(QRectF(card.left() + 6, card.top() + 36, cardW - 12, 18), Qt::AlignCenter,
                         translateUiText(QString::fromUtf8(kCards[i].title)));
        setPixelFont(painter, 10, false);
        painter.setPen(QColor(palette.textMuted));
        painter.drawText(QRectF(card.left() + 6, card.top() + 54, cardW - 12, 15), Qt::AlignCenter,
                         translateUiText(QString::fromUtf8(kCards[i].subtitle)));
    }
}

}  // namespace Tessivo
