// The geometric steps of the page commands and the page cleanup panel, each on a page
// image together with its redaction rectangles so that a redaction stays on its content.
// Built on the page geometry and cleanup adapters and the rectangle remaps. GUI thread
// (the remaps and adapters hold no state; any thread would do).
#pragma once

#include <QImage>
#include <QList>
#include <QRect>

namespace Tessivo {

// Turns `image` and `redactions` clockwise by `degrees` (90, 180 or 270). False for any
// other value, both left unchanged.
bool turnPage(QImage& image, QList<QRect>& redactions, int degrees);

// Straightens `image` and carries `redactions` along when its skew is at least
// TessivoCore::kMinDeskewDegrees; `angle` (may be null) receives the skew found either way. False
// when the page was left as it is.
bool straightenPage(QImage& image, QList<QRect>& redactions, double* angle);

// Crops the dark scanner borders off `image` and moves `redactions` with the crop (those
// wholly in the border are dropped); `kept` (may be null) receives the part of `image` kept.
// False when there was no border to crop.
bool cropDarkBorders(QImage& image, QList<QRect>& redactions, QRect* kept = nullptr);

}  // namespace Tessivo
