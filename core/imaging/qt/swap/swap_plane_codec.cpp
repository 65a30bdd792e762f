#include "core/imaging/qt/swap/swap_plane_codec.h"

#include "core/imaging/swap/swap_file_format.h"

#include <cstdint>
#include <cstring>

namespace Tessivo::SwapFileFormat {
namespace {

// Notes 1: zlib levels, measured on A4 pages at 300 dpi. A 1-bit plane (1.06 MB) takes
// 1.1 KB blank and 17 KB as a text page at level 6, 4.7 KB and 44 KB at level 1, in about
// the same 20-35 ms. A grey plane (8.3 MB) takes 37 KB blank and 420 KB as a text page
// at level 1 in 95-165 ms, and twice that time at level 6 for a fifth less.
constexpr int kBytePlaneLevel = 1;
constexpr int kBitPlaneLevel = 6;
constexpr int kCountBytes = 4;

// The most a plane of `size` bytes takes compressed: deflate's stored blocks (5 bytes per
// 16 KB), the zlib frame and Qt's size prefix, with room to spare.
qint64 largest_block(qint64 size)
{
    return size + size / 1000 + 64;
}

}  // namespace

QByteArray compress_plane(const uchar* data, qint64 size, PlaneKind kind)
{
    if (size < 0 || size > 0xFFFFFFFFLL) return {};
    const QByteArray block = qCompress(data, qsizetype(size),
                                       kind == PlaneKind::bits ? kBitPlaneLevel : kBytePlaneLevel);
    if (block.isEmpty()) return {};
    std::uint8_t count[kCountBytes];
    put_u32(count, std::uint32_t(block.size()));
    return QByteArray(reinterpret_cast<const char*>(count), kCountBytes) + block;
}

QByteArray compress_gray_plane(const QImage& image)
{
    const qint64 width = image.width();
    const qint64 size = width * image.height();
    if (image.bytesPerLine() == width)
        return compress_plane(image.constBits(), size, PlaneKind::bytes);
    QByteArray rows(qsizetype(size), Qt::Uninitialized);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(rows.data() + y * width, image.constScanLine(y), size_t(width));
    return compress_plane(reinterpret_cast<const uchar*>(rows.constData()), size, PlaneKind::bytes);
}

bool read_plane_block(QIODevice& file, uchar* out, qint64 size)
{
    std::uint8_t count[kCountBytes];
    if (file.read(reinterpret_cast<char*>(count), kCountBytes) != kCountBytes) return false;
    const qint64 length = get_u32(count);
    if (length < 4 || length > largest_block(size)) return false;
    const QByteArray block = file.read(length);
    if (block.size() != length) return false;
    // Qt's prefix tells the size the block expands to; checked before anything is expanded.
    const auto* prefix = reinterpret_cast<const uchar*>(block.constData());
    const qint64 stated = qint64(prefix[0]) << 24 | prefix[1] << 16 | prefix[2] << 8 | prefix[3];
    if (stated != size) return false;
    const QByteArray plane = qUncompress(block);
    if (plane.size() != size) return false;
    std::memcpy(out, plane.constData(), size_t(size));
    return true;
}

bool read_gray_plane_block(QIODevice& file, QImage& image)
{
    const qint64 width = image.width();
    const qint64 size = width * image.height();
    if (image.bytesPerLine() == width) return read_plane_block(file, image.bits(), size);
    QByteArray rows(qsizetype(size), Qt::Uninitialized);
    if (!read_plane_block(file, reinterpret_cast<uchar*>(rows.data()), size)) return false;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), rows.constData() + y * width, size_t(width));
    return true;
}

bool skip_plane_block(QIODevice& file)
{
    std::uint8_t count[kCountBytes];
    if (file.read(reinterpret_cast<char*>(count), kCountBytes) != kCountBytes) return false;
    const qint64 end = file.pos() + get_u32(count);
    return end <= file.size() && file.seek(end);
}

}  // namespace Tessivo::SwapFileFormat
