// Pixel checks for icons drawn with antialiasing, where a line one pixel wide often
// covers two rows half each.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

#include <cmath>

namespace TessivoTest {

// Some pixel at least about 40 % covered shows `colour` (within rounding of the coverage).
inline bool showsColour(const QImage& image, const QColor& colour)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            if (c.alpha() >= 96 && std::abs(c.red() - colour.red()) <= 6 &&
                std::abs(c.green() - colour.green()) <= 6 &&
                std::abs(c.blue() - colour.blue()) <= 6)
                return true;
        }
    }
    return false;
}

// The same for the icon's normal, unchecked pixmap at `size` pixels.
inline bool iconShows(const QIcon& icon, int size, const QColor& colour)
{
    return showsColour(icon.pixmap(size).toImage(), colour);
}

}  // namespace TessivoTest
