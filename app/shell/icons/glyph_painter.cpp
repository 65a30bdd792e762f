/*
 * Draws the program's icons as vector strokes on a 24 x 24 grid. paintGlyph wraps the painter in a
 * GlyphCanvas, whose short drawing words keep each glyph to a few lines of coordinates, and a
 * switch picks the glyph. The pen is shared state: a glyph starts with the primary pen, and each
 * change of pen or brush holds for all that follows, so the order of calls within a case decides
 * its colours. Later shapes are painted over earlier ones.
 */
#include "app/shell/icons/glyph_painter.h"

#include "app/shell/icons/icon_glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <initializer_list>

namespace Tessivo {
namespace {

// Drawing words of the glyph table, in grid units.
class GlyphCanvas {
public:
    GlyphCanvas(QPainter& painter, const QColor& primary, const QColor& accent)
        : p(painter), primaryColour(primary), accentColour(accent)
    {
        // Without a brush, closed shapes are outlines. Clearing it here also drops any brush the
        // painter already carried.
        p.setBrush(Qt::NoBrush);
        usePrimary();
    }

    void usePrimary()
    {
        p.setPen(QPen(primaryColour, 1.85, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    void useAccent()
    {
        p.setPen(QPen(accentColour, 1.95, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    void useDashed(const QColor& colour, qreal width, Qt::PenCapStyle cap)
    {
        // Qt measures dashes in pen widths, so a wider pen also gets longer dashes and gaps.
        p.setPen(QPen(colour, width, Qt::DashLine, cap, Qt::BevelJoin));
    }
    // Shapes drawn after this are filled with `colour`, without outline.
    void fillWith(const QColor& colour)
    {
        // Nothing in this class clears the brush again: usePrimary and useAccent change only the
        // pen, so a shape drawn after them would be both outlined and filled. The glyphs that fill
        // therefore do so last.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
    }

    void line(qreal x1, qreal y1, qreal x2, qreal y2)
    {
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    // Corner radius in absolute units; 0 draws a plain rectangle.
    void rect(qreal x, qreal y, qreal w, qreal h, qreal r)
    {
        // AbsoluteSize makes r a length in grid units; in Qt's relative mode 1.2 would mean 1.2
        // percent of half the side.
        if (r > 0)
            p.drawRoundedRect(QRectF(x, y, w, h), r, r, Qt::AbsoluteSize);
        else
            p.drawRect(QRectF(x, y, w, h));
    }
    void circle(qreal cx, qreal cy, qreal radius)
    {
        p.drawEllipse(QPointF(cx, cy), radius, radius);
    }
    // Angles in degrees, 0 at three o'clock, positive counter-clockwise.
    void arc(qreal x, qreal y, qreal w, qreal h, qreal start, qreal span)
    {
        QPainterPath path;
        // Moves to the start of the arc first; otherwise arcTo would join the path's origin (0, 0)
        // to the arc with a straight line.
        path.arcMoveTo(QRectF(x, y, w, h), start);
        path.arcTo(QRectF(x, y, w, h), start, span);
        p.drawPath(path);
    }
    void polyline(std::initializer_list<QPointF> points, bool closed)
    {
        const QPolygonF polygon(points);
        // drawPolygon adds the edge back to the first point, so closed outlines do not repeat it
        // in their list.
        if (closed)
            p.drawPolygon(polygon);
        else
            p.drawPolyline(polygon);
    }
    // With the round-capped pens a point shows as a dot as wide as the pen, 1.95 units in the
    // accent colour.
    void point(qreal x, qreal y) { p.drawPoint(QPointF(x, y)); }
    void path(const QPainterPath& path) { p.drawPath(path); }

    // Not owned, and must outlive the canvas. It is reachable from the glyph table because Deskew
    // has to transform the painter itself.
    QPainter& p;
    const QColor primaryColour;
    const QColor accentColour;
};

// Four corner brackets of a frame from (lo, lo) to (hi, hi) with arms of `arm` units.
void cornerBrackets(GlyphCanvas& c, qreal lo, qreal hi, qreal arm)
{
    // Each pair of lines meets in one corner. With lo 4, hi 20 and arm 4.5 the first pair runs (4,
    // 8.5) to (4, 4) to (8.5, 4), and each side stays open between 8.5 and 15.5.
    c.line(lo, lo + arm, lo, lo);
    c.line(lo, lo, lo + arm, lo);
    c.line(hi - arm, lo, hi, lo);
    c.line(hi, lo, hi, lo + arm);
    c.line(lo, hi - arm, lo, hi);
    c.line(lo, hi, lo + arm, hi);
    c.line(hi - arm, hi, hi, hi);
    c.line(hi, hi, hi, hi - arm);
}

// Draws the lens and handle, then the minus bar, and for `plus` the upright bar as well. Both bars
// reach 2.7 units either side of the lens centre (10.5, 10.5). The accent pen stays set on return.
void magnifier(GlyphCanvas& c, bool plus)
{
    c.circle(10.5, 10.5, 6.2);
    c.line(15.2, 15.2, 20, 20);
    c.useAccent();
    if (plus) c.line(10.5, 7.8, 10.5, 13.2);
    c.line(7.8, 10.5, 13.2, 10.5);
}

}  // namespace

// Neither saves nor restores the painter's pen and brush; the coordinates below assume that the
// caller has already set the scale.
void paintGlyph(QPainter& painter, int glyph, const QColor& primary, const QColor& accent)
{
    GlyphCanvas c(painter, primary, accent);
    switch (glyph) {
        case IconGlyph::Scanner:
            c.rect(7, 2.5, 10, 7.5, 1.2);
            c.rect(3, 10, 18, 9.5, 2.2);
            c.useAccent();
            c.line(2.5, 14.5, 21.5, 14.5);
            c.point(6.5, 17);
            break;
        case IconGlyph::OpenFile:
            // The edge from (14, 3) to (19, 8) cuts off the page's top right corner, and the two
            // lines through (14, 8) draw the fold.
            c.polyline({{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}}, true);
            c.line(14, 3, 14, 8);
            c.line(14, 8, 19, 8);
            c.useAccent();
            c.line(12.5, 11.5, 12.5, 17.5);
            c.line(9.5, 14.5, 15.5, 14.5);
            break;
        case IconGlyph::Folder:
            c.polyline({{3, 6.5}, {9.2, 6.5}, {11.2, 8.8}, {21, 8.8}, {21, 19.5}, {3, 19.5}}, true);
            c.useAccent();
            c.line(7, 14, 17, 14);
            break;
        case IconGlyph::Delete:
            c.line(4.5, 6.5, 19.5, 6.5);
            c.line(9.5, 4, 14.5, 4);
            c.rect(6.5, 6.5, 11, 14, 1.6);
            c.useAccent();
            c.line(10, 10.5, 10, 17);
            c.line(14, 10.5, 14, 17);
            break;
        case IconGlyph::SaveProfile:
            c.rect(4, 4, 16, 16, 2.2);
            c.rect(8, 4, 8, 5.5, 0);
            c.useAccent();
            c.line(12, 12, 12, 17.5);
            c.line(9.25, 14.75, 14.75, 14.75);
            break;
        case IconGlyph::WatchFolder:
            // Set before the first shape, so the whole glyph is in the accent colour.
            c.useAccent();
            c.polyline({{13.2, 3}, {6.8, 13}, {12, 13}, {10.8, 21}, {17.2, 11}, {12, 11}}, true);
            break;
        case IconGlyph::Undo: {
            c.line(9.5, 4.5, 5, 9);
            c.line(5, 9, 9.5, 13.5);
            QPainterPath hook;
            hook.moveTo(5.5, 9);
            hook.lineTo(14.5, 9);
            // The arc's box has its centre at (14.75, 13.75). From 90 degrees, the top, the
            // negative span runs clockwise round the right side to the bottom at (14.75, 18.5),
            // level with the line that follows.
            hook.arcTo(QRectF(10, 9, 9.5, 9.5), 90, -180);
            hook.lineTo(8.5, 18.5);
            c.path(hook);
            break;
        }
        case IconGlyph::Reset:
            // Runs counter-clockwise from 45 to 330 degrees and leaves 75 degrees open at the
            // right, where the arrowhead's two strokes meet at (19.5, 9.2).
            c.arc(4.5, 4.5, 15, 15, 45, 285);
            c.useAccent();
            c.line(17.5, 4.5, 19.5, 9.2);
            c.line(14.8, 8.5, 19.5, 9.2);
            break;
        case IconGlyph::ZoomIn:
            magnifier(c, true);
            break;
        case IconGlyph::ZoomOut:
            magnifier(c, false);
            break;
        case IconGlyph::FitToWindow:
            cornerBrackets(c, 4, 20, 4.5);
            c.useAccent();
            // Centred on (12, 12) like the brackets: 8.2 + 7.6 / 2 and 7.2 + 9.6 / 2 both give 12.
            c.rect(8.2, 7.2, 7.6, 9.6, 1);
            break;
        case IconGlyph::ActualPixels:
            c.rect(3.5, 5.5, 17, 13, 2);
            c.useAccent();
            c.line(8.5, 9, 8.5, 15);
            c.line(15.5, 9, 15.5, 15);
            c.point(12, 10.2);
            c.point(12, 13.8);
            break;
        case IconGlyph::CleanedView:
            c.rect(5.5, 3.5, 13, 17, 1.8);
            c.useAccent();
            c.line(8.5, 8.5, 15.5, 8.5);
            c.line(8.5, 12, 15.5, 12);
            c.line(8.5, 15.5, 13.5, 15.5);
            break;
        case IconGlyph::SplitCurtain:
            c.rect(3.5, 4, 17, 16, 2);
            c.useAccent();
            c.line(12, 3, 12, 21);
            c.line(8.2, 12, 9.8, 10.4);
            c.line(8.2, 12, 9.8, 13.6);
            c.line(15.8, 12, 14.2, 10.4);
            c.line(15.8, 12, 14.2, 13.6);
            break;
        case IconGlyph::SideBySide:
            c.rect(3, 4.5, 7.8, 15, 1.4);
            c.useAccent();
            c.rect(13.2, 4.5, 7.8, 15, 1.4);
            break;
        case IconGlyph::Peek: {
            QPainterPath eye;
            eye.moveTo(2.8, 12);
            // A quadratic curve gets only halfway to its control point: with ends at y 12 and
            // control at 4.5 the lid peaks at 8.25. The lower lid reaches 15.75, so the pupil,
            // from 9.3 to 14.7, fits between them.
            eye.quadTo(12, 4.5, 21.2, 12);
            eye.quadTo(12, 19.5, 2.8, 12);
            eye.closeSubpath();
            c.path(eye);
            c.useAccent();
            c.circle(12, 12, 2.7);
            break;
        }
        case IconGlyph::Pan:
            c.line(12, 3.5, 12, 20.5);
            c.line(3.5, 12, 20.5, 12);
            c.useAccent();
            c.line(12, 3.5, 9.5, 6);
            c.line(12, 3.5, 14.5, 6);
            c.line(12, 20.5, 9.5, 18);
            c.line(12, 20.5, 14.5, 18);
            c.line(3.5, 12, 6, 9.5);
            c.line(3.5, 12, 6, 14.5);
            c.line(20.5, 12, 18, 9.5);
            c.line(20.5, 12, 18, 14.5);
            break;
        case IconGlyph::Crop:
            c.line(7, 3, 7, 17);
            c.line(7, 17, 21, 17);
            c.useAccent();
            c.line(3, 7, 17, 7);
            c.line(17, 7, 17, 21);
            break;
        case IconGlyph::Erase:
            c.polyline({{14.5, 4.5}, {20, 10}, {11, 19}, {5.5, 13.5}}, true);
            c.useAccent();
            // Both ends lie on the long sides of the tilted outline, where x + y is 19 and 30;
            // moving the outline means moving this line too.
            c.line(9.2, 9.8, 14.7, 15.3);
            c.line(4, 19.5, 19.5, 19.5);
            break;
        case IconGlyph::Redact:
            c.rect(3.5, 5, 17, 14, 1.8);
            // Takes the place of the pen as well, so the two bars have no outline; the second call
            // only changes the fill colour.
            c.fillWith(c.accentColour);
            c.rect(6.5, 8.5, 11, 3.4, 1);
            c.fillWith(c.primaryColour);
            c.rect(6.5, 13.5, 8, 2.2, 0.8);
            break;
        case IconGlyph::RotateLeft:
            // Starts at -40 degrees, lower right, and runs counter-clockwise over the top to 210
            // degrees, lower left.
            c.arc(5, 5, 14, 14, -40, 250);
            c.useAccent();
            c.line(5.5, 9.8, 5, 5);
            c.line(5.5, 9.8, 10.2, 8.8);
            break;
        case IconGlyph::RotateRight:
            // The negative span runs clockwise from -30 degrees through the bottom and the left
            // side to -280, which is 80 degrees, just right of the top. The open part on the right
            // holds the arrowhead.
            c.arc(5, 5, 14, 14, -30, -250);
            c.useAccent();
            c.line(18.5, 9.8, 19, 5);
            c.line(18.5, 9.8, 13.8, 8.8);
            break;
        case IconGlyph::AutoOrient:
            c.circle(12, 12, 8);
            c.useAccent();
            c.polyline({{12, 6.2}, {14.3, 12}, {12, 17.8}, {9.7, 12}}, true);
            break;
        case IconGlyph::Deskew:
            c.useDashed(c.primaryColour, 1.4, Qt::SquareCap);
            c.line(4, 19.5, 20, 19.5);
            c.useAccent();
            // Moves the origin to the page's centre so that it tilts about its own middle: the
            // rectangle spans -5.5 to 5.5 and -6.5 to 6.5 around it. With y downwards, -9 degrees
            // turns it counter-clockwise. restore() brings back the grid's coordinates and the pen
            // set before save().
            c.p.save();
            c.p.translate(12, 11.5);
            c.p.rotate(-9);
            c.rect(-5.5, -6.5, 11, 13, 1.2);
            c.p.restore();
            break;
        case IconGlyph::CleanBorders:
            c.useDashed(c.accentColour, 1.7, Qt::SquareCap);
            c.rect(3.5, 3.5, 17, 17, 1.8);
            // Needed to return to a solid pen; without it the inner square would be dashed like
            // the outer one.
            c.usePrimary();
            c.rect(7, 7, 10, 10, 1);
            break;
        case IconGlyph::CropBorders:
            c.rect(6.5, 5.5, 11, 13, 1.2);
            c.useAccent();
            c.line(3.5, 5.5, 6.5, 5.5);
            c.line(6.5, 2.5, 6.5, 5.5);
            c.line(17.5, 18.5, 20.5, 18.5);
            c.line(17.5, 18.5, 17.5, 21.5);
            break;
        case IconGlyph::PunchHoles:
            c.rect(5, 3, 14, 18, 1.6);
            c.useAccent();
            c.circle(8.2, 7.2, 1.3);
            c.circle(8.2, 12, 1.3);
            c.circle(8.2, 16.8, 1.3);
            break;
        case IconGlyph::BleedThrough: {
            c.circle(12, 12, 8);
            QPainterPath rightHalf;
            rightHalf.moveTo(12, 4);
            // Follows the right side of the circle drawn above, from its top (12, 4) clockwise to
            // its bottom (12, 20); closing the path adds the straight diameter.
            rightHalf.arcTo(QRectF(4, 4, 16, 16), 90, -180);
            rightHalf.closeSubpath();
            c.fillWith(c.accentColour);
            c.path(rightHalf);
            break;
        }
        case IconGlyph::RemoveBlank:
            c.rect(5.5, 3.5, 13, 17, 1.6);
            c.useAccent();
            c.line(9.2, 9.2, 14.8, 14.8);
            c.line(14.8, 9.2, 9.2, 14.8);
            break;
        case IconGlyph::Checklist:
            c.line(10, 7, 19.5, 7);
            c.line(10, 12, 19.5, 12);
            c.line(10, 17, 19.5, 17);
            c.useAccent();
            c.line(4.2, 7, 5.6, 8.4);
            c.line(5.6, 8.4, 7.8, 5.6);
            c.line(4.2, 12, 5.6, 13.4);
            c.line(5.6, 13.4, 7.8, 10.6);
            c.circle(6, 17, 1.4);
            break;
        case IconGlyph::Stamp:
            c.rect(4, 15.5, 16, 3.8, 1.2);
            c.line(6, 21, 18, 21);
            c.useAccent();
            c.circle(12, 7, 3);
            c.line(10.5, 10, 9.5, 15.5);
            c.line(13.5, 10, 14.5, 15.5);
            break;
        case IconGlyph::OcrText:
            cornerBrackets(c, 4, 20, 4);
            c.useAccent();
            c.line(8.5, 8.5, 15.5, 8.5);
            c.line(12, 8.5, 12, 16);
            break;
        case IconGlyph::Export:
            c.line(5, 14.5, 5, 19.5);
            c.line(5, 19.5, 19, 19.5);
            c.line(19, 19.5, 19, 14.5);
            c.useAccent();
            c.line(12, 15, 12, 4.5);
            c.line(12, 4.5, 8, 8.5);
            c.line(12, 4.5, 16, 8.5);
            break;
        case IconGlyph::Print:
            c.rect(7, 3.5, 10, 5.5, 0);
            c.rect(3.5, 9, 17, 7.5, 1.8);
            c.useAccent();
            // Starts at 14.5, above the body's lower edge at 16.5. Nothing is filled, so the lines
            // of both stay visible where they overlap.
            c.rect(7, 14.5, 10, 6, 0);
            break;
        case IconGlyph::Inspector:
            c.rect(3.5, 4.5, 17, 15, 2);
            c.useAccent();
            c.line(14.5, 4.5, 14.5, 19.5);
            c.line(16.8, 8.5, 18.5, 8.5);
            c.line(16.8, 12, 18.5, 12);
            c.line(16.8, 15.5, 18.5, 15.5);
            break;
        case IconGlyph::MoveUp:
            c.useAccent();
            c.line(12, 5.5, 12, 18.5);
            c.line(12, 5.5, 7, 10.5);
            c.line(12, 5.5, 17, 10.5);
            break;
        case IconGlyph::MoveDown:
            c.useAccent();
            c.line(12, 18.5, 12, 5.5);
            c.line(12, 18.5, 7, 13.5);
            c.line(12, 18.5, 17, 13.5);
            break;
        case IconGlyph::ApplyToAll:
            c.rect(4, 7, 11, 13, 1.4);
            c.useAccent();
            c.line(17.5, 4, 17.5, 10);
            c.line(14.5, 7, 20.5, 7);
            c.line(8, 13.5, 10, 15.5);
            c.line(10, 15.5, 13.2, 11.5);
            break;
        case IconGlyph::SplitDocument:
            c.rect(5, 3.2, 14, 6.2, 1.2);
            c.rect(5, 14.6, 14, 6.2, 1.2);
            // The dashed line runs at y 12, midway in the gap between the two halves, which end at
            // 9.4 and begin at 14.6.
            c.useDashed(c.accentColour, 1.8, Qt::RoundCap);
            c.line(2.8, 12, 21.2, 12);
            break;
        case IconGlyph::Search:
            c.circle(10.5, 10.5, 6.2);
            c.line(15, 15, 20.2, 20.2);
            c.fillWith(c.accentColour);
            // Centred in the lens: 7.3 + 6.4 / 2 and 9.2 + 2.6 / 2 both give 10.5.
            c.rect(7.3, 9.2, 6.4, 2.6, 0.8);
            break;
        // The switch is on a plain int, so the compiler does not report a glyph id that has no
        // case; such an id ends here and leaves the icon blank.
        default:
            break;
    }
}

}  // namespace Tessivo
