// The grey page of a plain JPEG file, read through libjpeg without the colour image Qt's
// reader makes first: a few rows at a time, each band turned grey by Qt's own conversion,
// so the page equals QImageReader's image converted to Format_Grayscale8, pixel for pixel.
//
// Used by the document decoder (core/imaging/decoder) for JPEG files when no colour
// original is asked for; it falls back to Qt's reader whenever this declines. No state;
// any thread, several at once.
#pragma once

#include <QImage>
#include <QString>

namespace Tessivo {

// The page of `path` as Format_Grayscale8, or a null image when the file is not one this
// reader vouches for: anything but 8-bit YCbCr or grey, a colour profile (Qt would convert
// with it), Exif data (it may turn the image), a file that is damaged or ends early
// (libjpeg then warns and Qt keeps what it has), more than `maxPixels` pixels, or no
// memory. The image carries no resolution.
QImage readJpegGrayPage(const QString& path, qint64 maxPixels);

}  // namespace Tessivo
