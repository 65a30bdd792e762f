#include "core/imaging/qt/adapters/page_image_conversion.h"

#include <cstddef>
#include <cstring>

namespace Tessivo {

QImage imageFromGrayBuffer(const TessivoCore::GrayBuffer& buffer)
{
    if (buffer.width <= 0 || buffer.height <= 0) return {};
    const std::size_t width = static_cast<std::size_t>(buffer.width);
    if (buffer.data.size() < width * static_cast<std::size_t>(buffer.height)) return {};
    QImage image(buffer.width, buffer.height, QImage::Format_Grayscale8);
    if (image.isNull()) return {};
    for (int y = 0; y < buffer.height; ++y)
        std::memcpy(image.scanLine(y), buffer.data.data() + static_cast<std::size_t>(y) * width,
                    width);
    return image;
}

TessivoCore::GrayView grayViewOf(const QImage& page)
{
    if (page.isNull() || page.format() != QImage::Format_Grayscale8) return {};
    return {page.constBits(), page.width(), page.height(), static_cast<int>(page.bytesPerLine())};
}

std::optional<TessivoCore::PixelBox> pixelBoxFromRect(const QRect& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0) return std::nullopt;
    return TessivoCore::PixelBox{rect.left(), rect.top(), rect.width(), rect.height()};
}

QRect rectFromPixelBox(const TessivoCore::PixelBox& box)
{
    return QRect(box.x, box.y, box.width, box.height);
}

}  // namespace Tessivo
