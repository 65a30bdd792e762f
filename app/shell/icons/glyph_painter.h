// Draws one glyph of icon_glyph.h. Only makeIcon (themed_icon.h) calls it.
#pragma once

#include <QColor>

class QPainter;

namespace Tessivo {

// Draws glyph `glyph` into `painter`'s current coordinate system, which the caller has
// scaled so that a 24 x 24 unit grid (origin top left, y downwards) spans the icon. Lines
// in `primary` (1.85 units) and `accent` (1.95 units), round caps and joins; a few glyphs
// use a dashed third pen or fill a shape. Ids outside 0..39 draw nothing. Leaves the
// painter's pen and brush changed; the caller ends or restores the painter.
void paintGlyph(QPainter& painter, int glyph, const QColor& primary, const QColor& accent);

}  // namespace Tessivo
