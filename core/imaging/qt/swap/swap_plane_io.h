// Grey planes of the swap page files of earlier versions read into an image: rows of
// exactly width bytes, in one call when the image's scan lines carry no padding. Used only
// by the swap store's sources.
#pragma once

#include <QIODevice>
#include <QImage>

namespace Tessivo::SwapFileFormat {

// Fills the Grayscale8 `image` with height rows of width bytes; false on a short read.
inline bool read_gray_plane(QIODevice& file, QImage& image)
{
    const qint64 width = image.width();
    if (image.bytesPerLine() == width) {
        const qint64 size = width * image.height();
        return file.read(reinterpret_cast<char*>(image.bits()), size) == size;
    }
    for (int y = 0; y < image.height(); ++y)
        if (file.read(reinterpret_cast<char*>(image.scanLine(y)), width) != width) return false;
    return true;
}

}  // namespace Tessivo::SwapFileFormat
