/*
 * Picks the frame reader by the file's first bytes and sets the size limit for frames.
 */
#include "platform/image_decode/image_frame_source.h"

#include "platform/image_decode/image_file_checks.h"
#include "platform/image_decode/qt_frame_source.h"
#include "platform/image_decode/tiff_frame_source.h"

namespace Tessivo {

bool isDecodableFrameSize(qint64 width, qint64 height)
{
    // The sides are tested first, which keeps the product small; 32768 x 8192 is just allowed.
    return width >= 1 && height >= 1 && width <= kMaxFrameSide && height <= kMaxFrameSide &&
           width * height <= kMaxFramePixels;
}

std::unique_ptr<ImageFrameSource> openImageFrames(const QString& path)
{
    if (startsLikeTiff(path)) return openTiffFrames(path);
    return openQtFrames(path);
}

}  // namespace Tessivo
