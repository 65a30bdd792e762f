// Grey page files ".tqraw": the pristine page and the undo snapshots of the swap store.
//
// Layout: magic, width, height (signed 32-bit little-endian, 1..32768), then the page's
// rows top to bottom without padding: as one compressed block (swap_plane_codec.h) after
// magic 0x5451475A, as width x height grey bytes after magic 0x54514738 (files of earlier
// versions, still read). Free functions usable without a store and from any thread; they
// keep no state. Used by PageSwapStore and the desktop's undo and reset.
#pragma once

#include <QImage>
#include <QString>

namespace Tessivo {

// Writes `image` (converted to Grayscale8 when it is another format) to `path` through a
// temporary file that replaces `path` only when every byte was written. Returns false for
// an empty path, a null image, a side outside 1..32768, too little free space left on the
// disk (swap_write_room.h), or any open, write or commit failure; the file that stood at
// `path` before is then untouched, and *error (may be null) names the folder or the file
// and the cause of a failure on the disk.
bool writeRawGray(const QString& path, const QImage& image, QString* error = nullptr);

// Reads a file written by writeRawGray, or by an earlier version. Returns a Grayscale8
// image, or a null image for an empty path, a missing or unreadable file, a short header,
// a wrong magic, a side outside 1..32768, a short or damaged pixel plane or a failed
// allocation. Bytes after the last row are ignored.
QImage readRawGray(const QString& path);

}  // namespace Tessivo
