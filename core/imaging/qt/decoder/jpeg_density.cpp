/*
 * Finds the resolution a JPEG states without decoding it. readJpegDensity loads the start of the
 * file and steps from marker to marker until the scan data, passing APP0 segments to readJfif and
 * APP1 segments to readExif. Both only record what they find in one DensityFindings, and
 * chooseDensity decides after the walk, so the order of the segments does not matter. Damage ends
 * the walk but keeps what was found before it.
 */
#include "core/imaging/qt/decoder/jpeg_density.h"

#include "core/imaging/decoder/page_resolution.h"

#include <QFile>

#include <cstdint>
#include <cstring>

namespace Tessivo {
namespace {

// Limits the read to the head of the file; a segment reaching past it ends the walk.
constexpr qint64 kMaxBytesRead = 131072;

constexpr int kMarkerStartOfScan = 0xDA;
constexpr int kMarkerEndOfImage = 0xD9;
constexpr int kMarkerApp0 = 0xE0;
constexpr int kMarkerApp1 = 0xE1;

constexpr int kTagOrientation = 274;
constexpr int kTagXResolution = 282;
constexpr int kTagYResolution = 283;
constexpr int kTagResolutionUnit = 296;
constexpr int kTypeShort = 3;
constexpr int kTypeRational = 5;

// A byte range whose every read is checked against its end.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;

    // Subtracts instead of adding, so that a huge length cannot wrap around: with size 10, offset
    // 8 and length 4, 4 is compared with the 2 bytes left.
    bool fits(std::size_t offset, std::size_t length) const
    {
        return offset <= size && length <= size - offset;
    }
    bool u16(std::size_t offset, bool bigEndian, int& value) const
    {
        if (!fits(offset, 2)) return false;
        const std::uint8_t* p = data + offset;
        value = bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
        return true;
    }
    bool u32(std::size_t offset, bool bigEndian, std::uint32_t& value) const
    {
        if (!fits(offset, 4)) return false;
        const std::uint8_t* p = data + offset;
        value = bigEndian ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                             std::uint32_t(p[2]) << 8 | p[3])
                          : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 |
                             std::uint32_t(p[1]) << 8 | p[0]);
        return true;
    }
    bool startsWith(std::size_t offset, const char* text, std::size_t length) const
    {
        return fits(offset, length) && std::memcmp(data + offset, text, length) == 0;
    }
};

// Resolutions in dots per inch, 0 when not stated or not accepted. Orientation 1 means the stored
// pixels are already upright.
struct DensityFindings {
    int jfifX = 0;
    int jfifY = 0;
    int exifX = 0;
    int exifY = 0;
    int orientation = 1;
};

// `segment` starts at the length field.
void readJfif(const Bytes& segment, DensityFindings& found)
{
    // 14 bytes reach to the end of the Y density: length at 0, name at 2, version at 7, unit at 9,
    // X at 10, Y at 12. The reads below therefore cannot fail.
    if (segment.size < 14 || !segment.startsWith(2, "JFIF", 5)) return;
    const int units = segment.data[9];
    int x = 0;
    int y = 0;
    segment.u16(10, true, x);
    segment.u16(12, true, y);
    if (units == 1 && isAcceptedPageDpi(x)) {
        found.jfifX = x;
        found.jfifY = isAcceptedPageDpi(y) ? y : x;
    } else if (units == 2 && x >= 20 && x <= 945) {
        found.jfifX = roundResolution(x * 2.54);
        found.jfifY = (y >= 20 && y <= 945) ? roundResolution(y * 2.54) : found.jfifX;
    }
}

bool readRational(const Bytes& tiff, std::uint32_t offset, bool bigEndian, double& value)
{
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 0;
    if (!tiff.u32(offset, bigEndian, numerator) ||
        !tiff.u32(std::size_t(offset) + 4, bigEndian, denominator) || denominator == 0)
        return false;
    value = double(numerator) / double(denominator);
    return true;
}

// `segment` starts at the length field; the TIFF structure follows "Exif\0\0".
void readExif(const Bytes& segment, DensityFindings& found)
{
    // The literal's own closing zero is the sixth byte compared. An APP1 segment of another kind
    // leaves the findings as they are.
    if (segment.size < 16 || !segment.startsWith(2, "Exif\0", 6)) return;
    // Offsets inside Exif count from the byte order mark, which follows the 2 length bytes and the
    // 6 of the name.
    const Bytes tiff{segment.data + 8, segment.size - 8};
    bool bigEndian = false;
    if (tiff.startsWith(0, "MM", 2))
        bigEndian = true;
    else if (!tiff.startsWith(0, "II", 2))
        return;
    int magic = 0;
    std::uint32_t directory = 0;
    // Refusing offsets with the top bit set keeps the entry sums below from wrapping even where
    // size_t has 32 bits.
    if (!tiff.u16(2, bigEndian, magic) || magic != 42 || !tiff.u32(4, bigEndian, directory) ||
        (directory & 0x80000000u) != 0)
        return;
    int entries = 0;
    if (!tiff.u16(directory, bigEndian, entries)) return;

    bool hasX = false;
    bool hasY = false;
    double resolutionX = 0.0;
    double resolutionY = 0.0;
    // Inches, which TIFF assumes when the unit tag is absent.
    int unit = 2;
    for (int i = 0; i < entries; ++i) {
        const std::size_t entry = std::size_t(directory) + 2 + std::size_t(i) * 12;
        // A table cut short keeps the entries read so far. Past this check the reads of the 12
        // bytes cannot fail.
        if (!tiff.fits(entry, 12)) break;
        int tag = 0;
        int type = 0;
        std::uint32_t count = 0;
        std::uint32_t valueOffset = 0;
        tiff.u16(entry, bigEndian, tag);
        tiff.u16(entry + 2, bigEndian, type);
        tiff.u32(entry + 4, bigEndian, count);
        tiff.u32(entry + 8, bigEndian, valueOffset);
        if (count == 0) continue;
        // A 16-bit value fills the first two bytes of the field, so it is read on its own:
        // big-endian 00 03 00 00 is 3 here but 196608 as a 32-bit number. A rational takes 8
        // bytes, so for it the field is an offset.
        int shortValue = 0;
        tiff.u16(entry + 8, bigEndian, shortValue);
        if (tag == kTagXResolution && type == kTypeRational)
            hasX = readRational(tiff, valueOffset, bigEndian, resolutionX);
        else if (tag == kTagYResolution && type == kTypeRational)
            hasY = readRational(tiff, valueOffset, bigEndian, resolutionY);
        else if (tag == kTagResolutionUnit && type == kTypeShort)
            unit = shortValue;
        else if (tag == kTagOrientation && type == kTypeShort && shortValue >= 1 && shortValue <= 8)
            found.orientation = shortValue;
    }

    double factor = 0.0;
    if (unit == 2) factor = 1.0;
    if (unit == 3) factor = 2.54;
    // Another unit states no absolute size, and a Y without an X is not used. The orientation
    // stays recorded and still turns a JFIF density.
    if (factor == 0.0 || !hasX) return;
    const int x = roundResolution(factor * resolutionX);
    if (!isAcceptedPageDpi(x)) return;
    const int y = hasY ? roundResolution(factor * resolutionY) : 0;
    found.exifX = x;
    found.exifY = isAcceptedPageDpi(y) ? y : x;
}

// Exif goes before JFIF, and X and Y come from the same source. In the result dpiY is 0 when it
// would equal dpi.
JpegDensity chooseDensity(const DensityFindings& found)
{
    const bool useExif = found.exifX > 0;
    const int dpi = useExif ? found.exifX : found.jfifX;
    if (dpi <= 0) return {};
    const int dy = useExif ? found.exifY : found.jfifY;
    JpegDensity density;
    density.found = true;
    // Orientations 5 to 8 are quarter turns, so the axes change places: 300 by 600 becomes dpi 600
    // and dpiY 300.
    if (found.orientation >= 5) {
        density.dpi = dy > 0 ? dy : dpi;
        density.dpiY = density.dpi == dpi ? 0 : dpi;
    } else {
        density.dpi = dpi;
        density.dpiY = (dy <= 0 || dy == dpi) ? 0 : dy;
    }
    return density;
}

}  // namespace

JpegDensity readJpegDensity(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = file.read(kMaxBytesRead);
    const Bytes bytes{reinterpret_cast<const std::uint8_t*>(head.constData()),
                      std::size_t(head.size())};
    if (bytes.size <= 3 || bytes.data[0] != 0xFF || bytes.data[1] != 0xD8) return {};

    DensityFindings found;
    std::size_t pos = 2;
    // A marker may be preceded by several 0xFF fill bytes; the inner loop skips them.
    while (pos < bytes.size && bytes.data[pos] == 0xFF) {
        while (pos < bytes.size && bytes.data[pos] == 0xFF) ++pos;
        if (pos >= bytes.size) break;
        const int marker = bytes.data[pos++];
        if (marker == kMarkerEndOfImage || marker == kMarkerStartOfScan) break;
        // Restart markers have no length field, so the next marker follows at once.
        if (marker >= 0xD0 && marker <= 0xD7) continue;
        int length = 0;
        // The length counts its own two bytes, so less than 2 is damage. It also leads straight to
        // the next marker: a length of 16 at byte 4 puts that at byte 20.
        if (!bytes.u16(pos, true, length) || length < 2 || !bytes.fits(pos, std::size_t(length)))
            break;
        const Bytes segment{bytes.data + pos, std::size_t(length)};
        if (marker == kMarkerApp0) readJfif(segment, found);
        if (marker == kMarkerApp1) readExif(segment, found);
        pos += std::size_t(length);
        // fits() has kept pos within the data, so the subtraction cannot wrap. Another segment
        // needs at least 4 bytes, two for the marker and two for the length.
        if (bytes.size - pos < 4) break;
    }
    return chooseDensity(found);
}

}  // namespace Tessivo
