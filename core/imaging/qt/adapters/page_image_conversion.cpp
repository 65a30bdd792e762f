/*
 * Carries pages and rectangles between Qt's types and the core's records, in three ways that
 * differ in who owns the pixels. The const overload of imageFromGrayBuffer copies the rows, the
 * rvalue overload takes the buffer's vector over, and the two view functions borrow memory that
 * must outlive the result. The rvalue overload hands the still untouched buffer to the const one
 * when its rows cannot be spread in place.
 */
#include "core/imaging/qt/adapters/page_image_conversion.h"

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace Tessivo {

QImage imageFromGrayBuffer(const TessivoCore::GrayBuffer& buffer)
{
    if (buffer.width <= 0 || buffer.height <= 0) return {};
    const std::size_t width = static_cast<std::size_t>(buffer.width);
    if (buffer.data.size() < width * static_cast<std::size_t>(buffer.height)) return {};
    QImage image(buffer.width, buffer.height, QImage::Format_Grayscale8);
    if (image.isNull()) return {};
    // Row by row, because Qt pads its lines to 4 bytes: at width 10 they start 12 bytes apart and
    // the buffer's 10, so one block copy would shear the page.
    for (int y = 0; y < buffer.height; ++y)
        std::memcpy(image.scanLine(y), buffer.data.data() + static_cast<std::size_t>(y) * width,
                    width);
    return image;
}

QImage imageFromGrayBuffer(TessivoCore::GrayBuffer&& buffer)
{
    if (buffer.width <= 0 || buffer.height <= 0) return {};
    const std::size_t width = static_cast<std::size_t>(buffer.width);
    const std::size_t height = static_cast<std::size_t>(buffer.height);
    if (buffer.data.size() < width * height) return {};
    // Rows at Qt's own stride, spread within the buffer's room: a copy that detaches keeps
    // the stride then, as code reading the stride before the pixels expects. Without the
    // room, the rows are copied.
    const std::size_t stride = TessivoCore::aligned_byte_row(width);
    if (stride != width) {
        if (buffer.data.capacity() < stride * height)
            return imageFromGrayBuffer(std::as_const(buffer));
        // Within the capacity checked above, resize does not reallocate, so the page stays in its
        // one block.
        buffer.data.resize(stride * height);
        // Last row first, since the target rows overlap sources not yet moved. With width 10,
        // stride 12 and 3 rows, row 2 goes from byte 20 to 24, then row 1 from 10 to 12; the other
        // order would overwrite the start of row 2. Row 0 is already in place.
        for (std::size_t y = height; y-- > 1;)
            std::memmove(buffer.data.data() + y * stride, buffer.data.data() + y * width, width);
    }
    using Bytes = std::vector<std::uint8_t>;
    // The vector moves to the heap so that it can live as long as the image's pixels; the cleanup
    // function deletes it.
    auto* owned = new Bytes(std::move(buffer.data));
    QImage image(
        owned->data(), buffer.width, buffer.height, static_cast<qsizetype>(stride),
        QImage::Format_Grayscale8, [](void* memory) { delete static_cast<Bytes*>(memory); }, owned);
    if (image.isNull()) delete owned;  // no image, no cleanup call
    return image;
}

QImage bitonalPageView(const TessivoCore::BitonalPage& page)
{
    if (!page.holds_page()) return QImage();
    QImage view(page.rows.data(), page.width, page.height, qsizetype(page.stride),
                QImage::Format_Mono);
    // A 0 bit shows black and a 1 bit white.
    view.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return view;
}

TessivoCore::GrayView grayViewOf(const QImage& page)
{
    if (page.isNull() || page.format() != QImage::Format_Grayscale8) return {};
    return {page.constBits(), page.width(), page.height(), static_cast<int>(page.bytesPerLine())};
}

std::optional<TessivoCore::PixelBox> pixelBoxFromRect(const QRect& rect)
{
    // A default QRect has width and height 0 and ends here too.
    if (rect.width() <= 0 || rect.height() <= 0) return std::nullopt;
    return TessivoCore::PixelBox{rect.left(), rect.top(), rect.width(), rect.height()};
}

QRect rectFromPixelBox(const TessivoCore::PixelBox& box)
{
    return QRect(box.x, box.y, box.width, box.height);
}

}  // namespace Tessivo
