#include "core/imaging/qt/swap/swap_raw_gray.h"

#include "core/imaging/qt/swap/swap_file_access.h"
#include "core/imaging/qt/swap/swap_plane_io.h"
#include "core/imaging/swap/swap_file_format.h"

#include <QFile>
#include <QSaveFile>

#include <cstdint>

namespace Tessivo {

using namespace SwapFileFormat;

bool writeRawGray(const QString& path, const QImage& image)
{
    if (path.isEmpty() || image.isNull()) return false;
    const QImage gray = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull() || !is_valid_side(gray.width()) || !is_valid_side(gray.height()))
        return false;

    noteSwapFileAccess(path, SwapFileAccess::Write);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    std::uint8_t header[kRawHeaderBytes];
    put_u32(header, kRawGrayMagic);
    put_u32(header + 4, static_cast<std::uint32_t>(gray.width()));
    put_u32(header + 8, static_cast<std::uint32_t>(gray.height()));
    if (file.write(reinterpret_cast<const char*>(header), kRawHeaderBytes) != kRawHeaderBytes)
        return false;
    return write_gray_plane(file, gray) && file.commit();
}

QImage readRawGray(const QString& path)
{
    if (path.isEmpty()) return {};
    noteSwapFileAccess(path, SwapFileAccess::Read);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
    std::uint8_t header[kRawHeaderBytes];
    if (file.read(reinterpret_cast<char*>(header), kRawHeaderBytes) != kRawHeaderBytes) return {};
    const auto width = static_cast<std::int32_t>(get_u32(header + 4));
    const auto height = static_cast<std::int32_t>(get_u32(header + 8));
    if (get_u32(header) != kRawGrayMagic || !is_valid_side(width) || !is_valid_side(height))
        return {};

    QImage image(width, height, QImage::Format_Grayscale8);
    if (image.isNull()) return {};
    return read_gray_plane(file, image) ? image : QImage();
}

}  // namespace Tessivo
