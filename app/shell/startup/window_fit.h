// The first size of a window that has no stored geometry: its preferred size where the
// screen has room for it, else as much of the screen as a window manager's frame leaves.
// Used by the start-up show (startup_actions.h). Pure; any thread.
#pragma once

#include <QRect>
#include <QSize>

namespace Tessivo {

// Room kept for a window manager's title bar and borders, pixels.
inline constexpr QSize kWindowFrameAllowance(16, 40);

// `preferred` when it fits `available` (a screen's available geometry, pixels) with
// kWindowFrameAllowance to spare; otherwise each side that does not fit shrinks to the
// available side less the allowance (never below 1). An empty `available` gives `preferred`.
QSize fittedWindowSize(QSize preferred, const QRect& available);

// The rectangle of `size` centred in `available`, its top left never above or left of
// `available`'s (a window larger than the screen keeps its title bar reachable).
QRect centredWindowRect(QSize size, const QRect& available);

}  // namespace Tessivo
