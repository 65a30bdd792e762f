// What a mixed-raster page's colour layer shows, as a gray page a recogniser can read:
// ink wherever the colour plane departs from the paper around it, whatever its gray
// level. Pale text (yellow on white) and text whose gray equals its ground (red on green)
// vanish from the 1-bit page but stay readable in the colour layer; on this page they are
// as dark as black print.
//
// Builds on QImage. Used by the page preparation under --format mrc with --redact-pii, so
// that the personal data the colour layer shows is found and burnt. Pure; any thread.
#pragma once

#include <QImage>
#include <QSize>

namespace Tessivo {

// A Format_Grayscale8 page of `pageSize` pixels (the colour plane is first scaled to it,
// smoothly, when its size differs). A pixel's darkness grows with the largest difference,
// over R, G and B, between it and the paper colour of its neighbourhood: white up to 24
// levels (scanner noise, compression), black from 96. The paper colour is the most common
// colour (4 bits a channel) of a window two tiles wide around each tile, a tile being a
// third of an inch at `dpi` (at least 16 px), so a coloured panel is its own paper.
// Null when the plane is null, the size empty or memory runs out.
QImage colourInkPage(const QImage& colour, QSize pageSize, int dpi);

}  // namespace Tessivo
