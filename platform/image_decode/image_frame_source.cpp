#include "platform/image_decode/image_frame_source.h"

#include "platform/image_decode/qt_frame_source.h"
#include "platform/image_decode/tiff_frame_source.h"

#include <QFile>

namespace Tessivo {
namespace {

bool startsLikeTiff(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(4);
    // Classic TIFF (42) and BigTIFF (43), in either byte order.
    return head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4) ||
           head == QByteArray("II+\0", 4) || head == QByteArray("MM\0+", 4);
}

}  // namespace

bool isDecodableFrameSize(qint64 width, qint64 height)
{
    return width >= 1 && height >= 1 && width <= kMaxFrameSide && height <= kMaxFrameSide &&
           width * height <= kMaxFramePixels;
}

std::unique_ptr<ImageFrameSource> openImageFrames(const QString& path)
{
    if (startsLikeTiff(path)) return openTiffFrames(path);
    return openQtFrames(path);
}

}  // namespace Tessivo
