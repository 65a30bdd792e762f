#include "core/imaging/qt/swap/swap_raw_gray.h"

#include "core/imaging/qt/swap/swap_file_access.h"
#include "core/imaging/qt/swap/swap_plane_codec.h"
#include "core/imaging/qt/swap/swap_plane_io.h"
#include "core/imaging/qt/swap/swap_write_room.h"
#include "core/imaging/swap/swap_file_format.h"

#include <QFile>

#include <cstdint>

namespace Tessivo {

using namespace SwapFileFormat;

bool writeRawGray(const QString& path, const QImage& image, QString* error)
{
    if (path.isEmpty() || image.isNull()) return false;
    const QImage gray = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull() || !is_valid_side(gray.width()) || !is_valid_side(gray.height()))
        return false;

    QByteArray header(kRawHeaderBytes, Qt::Uninitialized);
    auto* fields = reinterpret_cast<std::uint8_t*>(header.data());
    put_u32(fields, kPackedGrayMagic);
    put_u32(fields + 4, static_cast<std::uint32_t>(gray.width()));
    put_u32(fields + 8, static_cast<std::uint32_t>(gray.height()));
    noteSwapFileAccess(path, SwapFileAccess::Write);
    QString failure;
    if (writeSwapFile(path, {header, compress_gray_plane(gray)}, failure)) return true;
    if (error != nullptr) *error = failure;
    return false;
}

QImage readRawGray(const QString& path)
{
    if (path.isEmpty()) return {};
    noteSwapFileAccess(path, SwapFileAccess::Read);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
    std::uint8_t header[kRawHeaderBytes];
    if (file.read(reinterpret_cast<char*>(header), kRawHeaderBytes) != kRawHeaderBytes) return {};
    const std::uint32_t magic = get_u32(header);
    const auto width = static_cast<std::int32_t>(get_u32(header + 4));
    const auto height = static_cast<std::int32_t>(get_u32(header + 8));
    const bool packed = magic == kPackedGrayMagic;
    if ((!packed && magic != kRawGrayMagic) || !is_valid_side(width) || !is_valid_side(height))
        return {};

    QImage image(width, height, QImage::Format_Grayscale8);
    if (image.isNull()) return {};
    const bool read = packed ? read_gray_plane_block(file, image) : read_gray_plane(file, image);
    return read ? image : QImage();
}

}  // namespace Tessivo
