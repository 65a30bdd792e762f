// dibToQImage: a packed device-independent bitmap (a BITMAPINFOHEADER, its colour table and
// its pixel rows, as TWAIN native transfers and memory BMPs carry them) as a QImage.
// Used by the in-process TWAIN and WIA acquisitions on the GUI thread; pure and re-entrant.
#pragma once

#include <QImage>

#include <cstddef>

namespace Tessivo {

// Converts the DIB in the `size` bytes at `data`. Every read stays inside those bytes: a
// header that claims more (header size, colour table, rows) than `size` holds is refused.
//
// Accepted: biSize 40 or more, BI_RGB only, width and height 1..32000 (rows bottom-up, or
// top-down with a negative height), 1, 8, 24 or 32 bits. 1-bit pages become 8-bit
// grayscale with only 0 and 255 (a set bit is white unless the colour table's first entry
// is the lighter one); 8-bit pages become grayscale through their table (the index itself
// without one); 24 and 32 bits become opaque RGB32.
//
// `bitsOut` receives biBitCount once the header has passed its first checks, even when
// the DIB is refused later; `dpiOut` receives biXPelsPerMeter in dots per inch when that
// is 50..2400, else `defaultDpi`. Both may be null. A null image for a refused DIB, a 16-bit
// one, or when the image cannot be allocated.
QImage dibToQImage(const uchar* data, std::size_t size, int defaultDpi, int* dpiOut, int* bitsOut);

}  // namespace Tessivo
