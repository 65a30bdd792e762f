// What the document decoder checks of a file before a reader gets it: whether its content
// is TIFF (libtiff's road rather than Qt's) or PDF, and whether a PNG's chunks fit in the
// file.
//
// Used by the decoder (core/imaging/decoder) and the frame sources of this folder. No
// state; any thread.
#pragma once

#include <QString>

namespace Tessivo {

// True when "%PDF-" occurs in the first 1024 bytes of the file, where PDF readers look
// for it.
bool startsLikePdf(const QString& path);

// True when the file begins like a classic TIFF or a BigTIFF, in either byte order.
bool startsLikeTiff(const QString& path);

// False for a PNG with a chunk (other than image data) that claims more bytes than the
// file holds: libpng reserves a chunk's claimed size before reading it, so a 41-byte file
// could make it take gigabytes. True for every other file, also one that cannot be read
// (the reader then says so).
bool pngChunksFitFile(const QString& path);

}  // namespace Tessivo
