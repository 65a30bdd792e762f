#include "platform/image_decode/image_file_checks.h"

#include <QByteArray>
#include <QFile>

namespace Tessivo {
namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qint64 kPngSignatureSize = 8;

quint32 readBigEndian32(const uchar* p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

}  // namespace

bool startsLikePdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(1024).contains("%PDF-");
}

bool startsLikeTiff(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(4);
    return head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4) ||
           head == QByteArray("II+\0", 4) || head == QByteArray("MM\0+", 4);
}

bool pngChunksFitFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) ||
        file.read(kPngSignatureSize) != QByteArray(kPngSignature, kPngSignatureSize))
        return true;
    const qint64 size = file.size();
    // Only chunk headers are read, wherever the file puts them: mapped, a file of millions
    // of tiny chunks is walked in milliseconds.
    const uchar* bytes = file.map(0, size);
    if (bytes == nullptr) return true;
    bool fits = true;
    for (qint64 at = kPngSignatureSize; at + 8 <= size;) {
        const qint64 length = readBigEndian32(bytes + at);
        const QByteArray type(reinterpret_cast<const char*>(bytes + at + 4), 4);
        // Image data is read in small pieces however long it claims to be; a file cut
        // short there fails in the reader without cost.
        if (type != "IDAT" && length > size - (at + 8)) {
            fits = false;
            break;
        }
        if (type == "IEND") break;
        at += 12 + length;
    }
    file.unmap(const_cast<uchar*>(bytes));
    return fits;
}

}  // namespace Tessivo
