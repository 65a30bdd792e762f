/*
 * Decides from the leading bytes of an image file whether it states a density: the signature
 * selects a walk over PNG chunks or a look at the BMP header, and a file that is neither or cannot
 * be opened gives false.
 */
#include "core/imaging/qt/decoder/stated_density.h"

#include <QFile>

namespace Tessivo {
namespace {

constexpr qint64 kMaxBytesRead = 65536;

quint32 readBigEndian32(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
    // Widened before the shift: a byte of 0x80 or more shifted by 24 would not fit a signed int.
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

quint32 readLittleEndian32(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

bool pngStatesDensity(const QByteArray& bytes)
{
    qsizetype at = 8;  // after the signature
    while (at + 8 <= bytes.size()) {
        const quint32 length = readBigEndian32(bytes, at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "pHYs") return true;
        if (type == "IDAT" || type == "IEND") return false;
        // A chunk longer than the bytes read puts the next header past their end.
        if (length > quint32(bytes.size())) return false;
        // Skips length, type and checksum (4 bytes each) plus the data: a 13-byte chunk at 8 leads
        // to 33.
        at += 12 + qsizetype(length);
    }
    return false;
}

bool bmpStatesDensity(const QByteArray& bytes)
{
    // File header (14 bytes), then a DIB header of at least 40 bytes with the density at 24.
    if (bytes.size() < 14 + 40 || readLittleEndian32(bytes, 14) < 40) return false;
    return readLittleEndian32(bytes, 14 + 24) != 0;
}

}  // namespace

bool fileStatesDensity(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.read(kMaxBytesRead);
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return pngStatesDensity(bytes);
    if (bytes.startsWith("BM")) return bmpStatesDensity(bytes);
    return false;
}

}  // namespace Tessivo
