// Compressed planes of the swap page files: a page plane kept as one deflate block, so that
// a blank page costs a few hundred bytes on disk and a text page a fraction of its packed
// size. Layout of a block in a file: its byte count (unsigned 32-bit little-endian), then
// Qt's compressed form (qCompress: the plane's byte count as 32-bit big-endian, then a zlib
// stream). Used only by the swap store's sources; any thread.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImage>

namespace Tessivo::SwapFileFormat {

// How hard a plane is compressed: byte planes (grey, scan map) are large and slow to pack
// hard; 1-bit planes are an eighth of their size and shrink four times more at `bits`.
enum class PlaneKind { bytes, bits };

// The block of the `size` bytes at `data`, its byte count first, ready to be written;
// empty when compression fails.
QByteArray compress_plane(const uchar* data, qint64 size, PlaneKind kind);

// compress_plane of the Grayscale8 `image`'s rows, width bytes each.
QByteArray compress_gray_plane(const QImage& image);

// Reads a block at the file's position and expands it into `size` bytes at `out`. False
// for a short read, a block larger than a plane of `size` bytes can compress to, or one
// that does not expand to exactly `size` bytes; `out` is then unspecified.
bool read_plane_block(QIODevice& file, uchar* out, qint64 size);

// read_plane_block into the Grayscale8 `image`'s rows.
bool read_gray_plane_block(QIODevice& file, QImage& image);

// Moves past a block at the file's position; false when its count cannot be read or it
// runs past the end.
bool skip_plane_block(QIODevice& file);

}  // namespace Tessivo::SwapFileFormat
