// Resolution stated inside a JPEG file: the JFIF density and the EXIF resolution.
//
// Qt's JPEG reader reports only the JFIF density and ignores EXIF, so the document
// decoder reads both itself for files named .jpg or .jpeg.
#pragma once

#include <QString>

namespace Tessivo {

struct JpegDensity {
    bool found = false;
    int dpi = 0;   // horizontal dots per inch, 50..2400 when found
    int dpiY = 0;  // vertical when it differs from dpi, else 0 (also when unknown)
};

// Reads at most the first 131072 bytes of the file and walks its marker segments up to
// the start of the scan. Every field is bounds-checked: a field or segment that does not
// fit in the bytes read is ignored, so damaged or hostile files give found == false or
// the values that could be read. EXIF resolution wins over JFIF density; an EXIF
// orientation of 5..8 (shown turned by a quarter) swaps the two axes.
JpegDensity readJpegDensity(const QString& path);

}  // namespace Tessivo
