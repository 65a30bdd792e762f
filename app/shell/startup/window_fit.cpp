/*
 * Works out a window's size and place within a screen's available rectangle.
 */
#include "app/shell/startup/window_fit.h"

#include <algorithm>

namespace Tessivo {

QSize fittedWindowSize(QSize preferred, const QRect& available)
{
    if (available.isEmpty()) return preferred;
    // 1280 x 720 leaves 1264 x 680, so 1400 x 600 becomes 1264 x 600.
    const QSize room = (available.size() - kWindowFrameAllowance).expandedTo(QSize(1, 1));
    return preferred.boundedTo(room);
}

QRect centredWindowRect(QSize size, const QRect& available)
{
    QRect rect(QPoint(), size);
    rect.moveCenter(available.center());
    // Centring an oversized rectangle gives it a left or top outside `available`.
    rect.moveTopLeft(
        QPoint(std::max(rect.left(), available.left()), std::max(rect.top(), available.top())));
    return rect;
}

}  // namespace Tessivo
