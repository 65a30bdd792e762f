// Burns a stamp text into a page so that it stays legible after binarisation: bold
// "Arial" (a metric-compatible face where Arial is missing) in a box placed by the
// settings' position, dark text pixels set to 0 and, with a white backing box, the rest of
// the box to 255. Needs a QGuiApplication (fonts). Any thread; no shared state.
// Used by the stamp action, the batch jobs and the command line.
#pragma once

#include "core/imaging/qt/stamp/stamp_settings.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace Tessivo {

// A stamp drawn apart from any page, so that every plane of a page can take the same marks.
struct StampImprint {
    QPoint origin;  // the box's top-left corner, page pixels
    QImage ink;     // Grayscale8, the box's size: 0 where text or border is drawn, else 255
    bool whiteBacking = false;  // the rest of the box turns white
};

// The stamp renderStamp burns into a page of `pageSize`: the same box, place and ink. A null
// `ink` when renderStamp leaves such a page unstamped (empty text, a side under 32 pixels,
// a box that cannot be drawn).
StampImprint stampImprint(QSize pageSize, const QString& text, const StampSettings& settings,
                          int dpi);

// Draws `imprint` on a plane of `width` x `height` bytes, `stride` bytes a row: ink 0 and,
// with a white backing, the rest of the box 255; every pixel outside the box is left as it
// is. Nothing for a null imprint or plane or a stride below `width`.
void imprintPlane(const StampImprint& imprint, std::uint8_t* plane, int width, int height,
                  qsizetype stride);

// A stamped Grayscale8 copy of `page`. `dpi` is the page's resolution (below 1 counts as
// 300; clamped to 72..1200); the text is settings.fontSizePt points high (at least 11 px),
// the box keeps a margin of 0.24 inch from its corner or edge and at least 2 px from every
// edge; a text wider than the page is shrunk once (to no less than 8 px). Never fails: a
// null page or an empty text comes back unchanged; a page under 32 x 32 pixels, or a box
// that cannot be drawn, comes back as an unstamped Grayscale8 copy.
QImage renderStamp(const QImage& page, const QString& text, const StampSettings& settings, int dpi);

// Stamps a 1-bit page held as width x height bytes (0 black, 255 white, rows packed) in
// place, as renderStamp does; afterwards every byte is 0 or 255. Leaves `bytes` untouched
// when it is empty or shorter than width x height, a side is not positive or `text` is empty.
void stampBinaryPage(std::vector<uint8_t>& bytes, int width, int height, const QString& text,
                     const StampSettings& settings, int dpi);

}  // namespace Tessivo
