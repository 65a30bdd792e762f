/*
 * Tells by the first 16 bytes which format a file has and then applies that format's own test of
 * its end. For TIFF, tiffComplete follows the chain of directories through a TiffReader, gathers
 * the strip and tile arrays with readArrayEntry and has piecesInside compare them with the file
 * size. A read that falls outside the file means cut short, while a structure the walk does not
 * understand counts as complete. The other formats need just their last bytes or the length in
 * their header.
 */
#include "core/imaging/qt/decoder/intake_file_completeness.h"

#include <QByteArray>
#include <QFile>
#include <QSet>

#include <cstdint>

namespace Tessivo {
namespace {

// Bounds of the TIFF walk: beyond them the decoder has the last word.
constexpr int kMaxDirectories = 100000;
constexpr std::uint64_t kMaxOffsetsChecked = 1u << 20;

// Reads unsigned integers at absolute file offsets in the file's byte order. big() tells BigTIFF,
// whose counts and offsets take 8 bytes.
class TiffReader {
public:
    TiffReader(QFile& file, bool bigEndian, bool big)
        : file_(file), bigEndian_(bigEndian), big_(big)
    {
    }

    // False when the bytes are not all in the file.
    bool read(std::uint64_t at, int bytes, std::uint64_t& value)
    {
        if (at + std::uint64_t(bytes) > std::uint64_t(file_.size()) || !file_.seek(qint64(at)))
            return false;
        const QByteArray data = file_.read(bytes);
        if (data.size() != bytes) return false;
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            // Takes the bytes from the highest down: the little-endian pair 2A 00 is read as 00,
            // then 2A, giving 42.
            const std::uint64_t byte = std::uint8_t(data[bigEndian_ ? i : bytes - 1 - i]);
            value = (value << 8) | byte;
        }
        return true;
    }

    bool big() const { return big_; }
    std::uint64_t size() const { return std::uint64_t(file_.size()); }

private:
    QFile& file_;
    bool bigEndian_;
    bool big_;
};

// One array-valued entry (offsets or byte counts): where its values lie and how wide.
struct TiffArray {
    std::uint64_t count = 0;
    std::uint64_t at = 0;  // first value
    int width = 0;         // bytes per value; 0 when the type is not an integer
};

// Reads one directory entry: tag at 0, type at 2, count at 4, then the value field. False means
// the entry itself is cut off; a type that is not an integer returns true with width 0, which
// piecesInside passes over.
bool readArrayEntry(TiffReader& tiff, std::uint64_t entry, TiffArray& array)
{
    std::uint64_t type = 0;
    if (!tiff.read(entry + 2, 2, type) || !tiff.read(entry + 4, tiff.big() ? 8 : 4, array.count))
        return false;
    // TIFF type 3 is a 16-bit, 4 a 32-bit and 16 a 64-bit unsigned integer.
    array.width = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
    const std::uint64_t valueField = entry + (tiff.big() ? 12 : 8);
    const std::uint64_t inlineBytes = tiff.big() ? 8 : 4;
    if (array.width == 0 || array.count > kMaxOffsetsChecked) return true;
    // Short arrays sit in the value field itself. In a classic file two 16-bit values fill its 4
    // bytes; three need 6, so the field then holds their offset.
    if (array.count * std::uint64_t(array.width) <= inlineBytes) {
        array.at = valueField;
        return true;
    }
    return tiff.read(valueField, tiff.big() ? 8 : 4, array.at);
}

// False when a strip or tile of this directory reaches past the end of the file.
bool piecesInside(TiffReader& tiff, const TiffArray& offsets, const TiffArray& counts)
{
    // Also the way out for a directory without this pair: a file in strips leaves the tile arrays
    // at width 0.
    if (offsets.width == 0 || counts.width == 0 || offsets.count != counts.count ||
        offsets.count > kMaxOffsetsChecked)
        return true;
    for (std::uint64_t i = 0; i < offsets.count; ++i) {
        std::uint64_t offset = 0;
        std::uint64_t count = 0;
        if (!tiff.read(offsets.at + i * std::uint64_t(offsets.width), offsets.width, offset) ||
            !tiff.read(counts.at + i * std::uint64_t(counts.width), counts.width, count))
            return false;
        // A piece may end exactly at the end of the file.
        if (offset + count > tiff.size()) return false;
    }
    return true;
}

bool tiffComplete(QFile& file, const QByteArray& head)
{
    const bool bigEndian = head.startsWith("MM");
    // Version 43 marks BigTIFF, 42 classic TIFF; the number's low byte comes second in big-endian
    // files.
    const bool big = std::uint8_t(head[bigEndian ? 3 : 2]) == 43;
    TiffReader tiff(file, bigEndian, big);
    std::uint64_t directory = 0;
    if (!tiff.read(big ? 8 : 4, big ? 8 : 4, directory)) return false;
    QSet<std::uint64_t> seen;
    // An offset of 0 ends the chain.
    for (int n = 0; directory != 0 && n < kMaxDirectories; ++n) {
        if (seen.contains(directory)) return true;  // a loop: the decoder's to refuse
        seen.insert(directory);
        std::uint64_t entries = 0;
        if (!tiff.read(directory, big ? 8 : 2, entries)) return false;
        const std::uint64_t first = directory + (big ? 8 : 2);
        const std::uint64_t entryBytes = big ? 20 : 12;
        TiffArray pieces[4];  // strip offsets, strip byte counts, tile offsets, tile byte counts
        for (std::uint64_t e = 0; e < entries; ++e) {
            const std::uint64_t entry = first + e * entryBytes;
            std::uint64_t tag = 0;
            if (!tiff.read(entry, 2, tag)) return false;
            const int slot = tag == 273 ? 0 : tag == 279 ? 1 : tag == 324 ? 2 : tag == 325 ? 3 : -1;
            if (slot >= 0 && !readArrayEntry(tiff, entry, pieces[slot])) return false;
        }
        if (!piecesInside(tiff, pieces[0], pieces[1]) || !piecesInside(tiff, pieces[2], pieces[3]))
            return false;
        // The next directory's offset follows the last entry. In a classic file, a directory at 8
        // with 10 entries has its first entry at 10 and this offset at 130.
        if (!tiff.read(first + entries * entryBytes, big ? 8 : 4, directory)) return false;
    }
    return true;
}

// The last `bytes` bytes, or the whole file when it is shorter. A failed seek gives an empty
// array, which fails the callers' tests.
QByteArray tail(QFile& file, qint64 bytes)
{
    const qint64 start = std::max<qint64>(0, file.size() - bytes);
    return file.seek(start) ? file.read(file.size() - start) : QByteArray();
}

}  // namespace

bool intakeFileLooksComplete(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true;
    const QByteArray head = file.read(16);
    if (head.startsWith("II*\0") || head.startsWith(QByteArray("MM\0*", 4)) ||
        head.startsWith(QByteArray("II+\0", 4)) || head.startsWith(QByteArray("MM\0+", 4)))
        return tiffComplete(file, head);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return tail(file, 12) == QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    // Searched for in a stretch, not at the very end, so that bytes after the marker do no harm.
    if (head.startsWith("\xff\xd8\xff")) return tail(file, 4096).contains("\xff\xd9");
    if (head.startsWith("%PDF")) return tail(file, 1024).contains("%%EOF");
    if (head.startsWith("BM") && head.size() >= 6) {
        // The file size stands little-endian in bytes 2 to 5: 36 00 03 00 is 196662. The top byte
        // is widened before its shift, since 0x80 and above would not fit an int.
        const std::uint32_t declared = std::uint8_t(head[2]) | std::uint8_t(head[3]) << 8 |
                                       std::uint8_t(head[4]) << 16 |
                                       std::uint32_t(std::uint8_t(head[5])) << 24;
        return file.size() >= qint64(declared);
    }
    return true;
}

}  // namespace Tessivo
