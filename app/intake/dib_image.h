// dibToQImage: a packed device-independent bitmap (a BITMAPINFOHEADER, its colour table and
// its pixel rows, as TWAIN native transfers and memory BMPs carry them) as a QImage.
// Used by the in-process TWAIN and WIA acquisitions on the GUI thread; pure and re-entrant.
#pragma once

#include <QImage>

#include <cstddef>

namespace Tessivo {

// Converts the DIB in the `size` bytes at `data`. Every read stays inside those bytes: a
// header that claims more (header size, masks, colour table, rows) than `size` holds is
// refused. A `size` of 0 stands for a block whose size the caller cannot know: the DIB is
// then as long as its header says, and is refused when biSize is above 256 or a non-zero
// biSizeImage is smaller than the rows the header describes.
//
// Accepted: biSize 40 or more, width and height 1..32000 (rows bottom-up, or top-down with
// a negative height), and
//   - BI_RGB at 1, 4, 8, 16, 24 or 32 bits;
//   - BI_BITFIELDS at 16 or 32 bits: red, green and blue masks right after a 40-byte
//     header, or at bytes 40..51 of a header of 52 bytes or more. Each mask must be one
//     run of set bits within the pixel; any other mask refuses the DIB.
// 1-bit pages become 8-bit grayscale with only 0 and 255 (a set bit is white unless the
// colour table's first entry is the lighter one). 4- and 8-bit pages become grayscale
// through their table, (77 R + 150 G + 29 B) >> 8, an index past the table wrapping round
// it; with fewer than 2 entries the index is the gray level, scaled to 0..255. 16-bit
// BI_RGB pages are 5-5-5. 16-bit and 32-bit BI_BITFIELDS pages become opaque RGB32, each
// channel scaled from its mask's width to 8 bits (alpha is ignored); 24- and 32-bit
// BI_RGB pages become opaque RGB32 from their blue, green and red bytes.
//
// `bitsOut` receives biBitCount once the header has passed its first checks (header size,
// height, compression BI_RGB or BI_BITFIELDS), even when the DIB is refused later;
// `dpiOut` receives biXPelsPerMeter in dots per inch when that is 50..2400, else
// `defaultDpi`. Both may be null. A null image for a refused DIB, or when the image cannot
// be allocated.
QImage dibToQImage(const uchar* data, std::size_t size, int defaultDpi, int* dpiOut, int* bitsOut);

}  // namespace Tessivo
