/*
 * Builds small JPEG byte strings by hand and checks which resolution readJpegDensity reports for
 * them. The helpers nest: be16 feeds segment, segment wraps the bodies that jfif and exif put
 * together, and densityOf writes the joined bytes to a file and passes its path to the reader. The
 * first table covers the units, the orientation and the priority between the two sources, the
 * second damaged input, and the last test how far into a file the reader looks. In a found result,
 * a dpiY of 0 stands for the same value as dpi.
 */
#include "core/imaging/qt/decoder/jpeg_density.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Tessivo {
namespace {

std::string be16(int v)
{
    return {char(v >> 8 & 0xFF), char(v & 0xFF)};
}

// The length field counts its own two bytes but not the marker, hence the + 2: a 14-byte body
// gives 16. The field is 16 bits wide, so a body may hold at most 65533 bytes.
std::string segment(int marker, const std::string& body)
{
    return std::string{char(0xFF), char(marker)} + be16(int(body.size()) + 2) + body;
}

std::string jfif(int units, int x, int y)
{
    // The explicit length 7 keeps the NUL after JFIF, where a plain C string would end. The body
    // comes to 14 bytes and the whole segment to 18; the substr calls in the tests depend on this
    // layout.
    return segment(0xE0, std::string("JFIF\0\x01\x02", 7) + char(units) + be16(x) + be16(y) +
                             std::string(2, '\0'));
}

struct ExifEntry {
    int tag;
    int type;
    std::uint32_t count;
    std::uint32_t value;        // short value, or the rational's numerator
    std::uint32_t denominator;  // rationals only
};

// An APP1 Exif segment with one directory; rationals are stored after it. Lies can be
// told through `directoryOffset` and `entryCount`.
std::string exif(const std::vector<ExifEntry>& entries, bool bigEndian = false,
                 std::uint32_t directoryOffset = 8, int entryCount = -1)
{
    // The casts to char keep the low byte only, so anything above 16 bits is dropped.
    auto u16 = [&](std::uint32_t v) {
        return bigEndian ? std::string{char(v >> 8), char(v)} : std::string{char(v), char(v >> 8)};
    };
    auto u32 = [&](std::uint32_t v) {
        return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16);
    };
    std::string tiff = std::string(bigEndian ? "MM" : "II") + u16(42) + u32(directoryOffset);
    tiff += u16(entryCount >= 0 ? std::uint32_t(entryCount) : std::uint32_t(entries.size()));
    // Offset of the first rational, counted from the byte-order mark and not from the segment: 8
    // for the header, 2 for the count, 12 per entry and 4 for the closing zero, so 26 with one
    // entry. It uses the real number of entries, so the rationals stay findable when entryCount
    // lies.
    std::uint32_t data = 8 + 2 + std::uint32_t(entries.size()) * 12 + 4;
    std::string rationals;
    for (const ExifEntry& e : entries) {
        tiff += u16(e.tag) + u16(e.type) + u32(e.count);
        if (e.type == 5) {
            // The size is read before the rational is appended, so the offset points at its start:
            // with three entries, the first lies at 50 and the second at 58.
            tiff += u32(data + std::uint32_t(rationals.size()));
            rationals += u32(e.value) + u32(e.denominator);
        } else {
            // A short sits in the first two bytes of the four-byte field in either byte order; u32
            // would move it to the last two in big-endian data.
            tiff += u16(e.value) + u16(0);
        }
    }
    tiff += u32(0) + rationals;
    return segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

ExifEntry xres(std::uint32_t n, std::uint32_t d = 1)
{
    return {282, 5, 1, n, d};
}
ExifEntry yres(std::uint32_t n, std::uint32_t d = 1)
{
    return {283, 5, 1, n, d};
}
ExifEntry unit(int u)
{
    return {296, 3, 1, std::uint32_t(u), 0};
}
ExifEntry orientation(int o)
{
    return {274, 3, 1, std::uint32_t(o), 0};
}

const std::string kSoi("\xFF\xD8", 2);
const std::string kScan = std::string("\xFF\xDA", 2) + be16(8) + std::string(6, '\0');

JpegDensity densityOf(const std::string& bytes)
{
    const auto path = TessivoTest::make_temp_dir("jpeg") / "density.jpg";
    // ASSERT_TRUE would not compile here, since it needs a function that returns void.
    EXPECT_TRUE(TessivoTest::write_file_bytes(path, bytes));
    return readJpegDensity(QString::fromStdString(path.string()));
}

TEST(JpegDensity, ReadsJfifAndExifWithTheirPriorities)
{
    // Densities per centimetre are multiplied by 2.54: 118 gives 299.72 and 11811/100 gives
    // 299.9994, both expected as 300. Orientations 6 and 8 swap the two axes, even when the
    // density comes from JFIF and only the orientation from EXIF.
    const struct {
        const char* name;
        std::string bytes;
        bool found;
        int dpi, dpiY;
    } cases[] = {
        {"JFIF per inch", kSoi + jfif(1, 300, 300) + kScan, true, 300, 0},
        {"JFIF 200 x 100", kSoi + jfif(1, 200, 100) + kScan, true, 200, 100},
        {"JFIF Y out of range means X", kSoi + jfif(1, 200, 9000) + kScan, true, 200, 0},
        {"JFIF 118 per centimetre", kSoi + jfif(2, 118, 118) + kScan, true, 300, 0},
        {"JFIF aspect ratio only", kSoi + jfif(0, 1, 1) + kScan, false, 0, 0},
        {"JFIF X out of range", kSoi + jfif(1, 10, 10) + kScan, false, 0, 0},
        {"EXIF 300 x 600", kSoi + exif({xres(300), yres(600), orientation(1)}) + kScan, true, 300,
         600},
        {"EXIF 300 x 600 turned (6)", kSoi + exif({xres(300), yres(600), orientation(6)}) + kScan,
         true, 600, 300},
        {"EXIF big-endian", kSoi + exif({xres(400), yres(400)}, true) + kScan, true, 400, 0},
        {"EXIF centimetres", kSoi + exif({xres(11811, 100), yres(11811, 100), unit(3)}) + kScan,
         true, 300, 0},
        {"EXIF unit none", kSoi + jfif(1, 150, 150) + exif({xres(300), unit(1)}) + kScan, true, 150,
         0},
        {"EXIF wins over JFIF", kSoi + jfif(1, 72, 72) + exif({xres(200), yres(200)}) + kScan, true,
         200, 0},
        {"EXIF of 10 falls back to JFIF",
         kSoi + jfif(1, 72, 72) + exif({xres(10), yres(10)}) + kScan, true, 72, 0},
        {"JFIF with orientation turned", kSoi + jfif(1, 300, 150) + exif({orientation(8)}) + kScan,
         true, 150, 300},
        {"zero denominator", kSoi + exif({xres(300, 0)}) + kScan, false, 0, 0},
        {"segments after the scan are not read", kSoi + kScan + jfif(1, 300, 300), false, 0, 0},
        {"restart markers carry no length",
         kSoi + std::string("\xFF\xD0", 2) + jfif(1, 300, 300) + kScan, true, 300, 0},
        {"fill bytes before a marker",
         kSoi + std::string("\xFF\xFF", 2) + jfif(1, 300, 300).substr(1) + kScan, true, 300, 0},
    };
    for (const auto& c : cases) {
        const JpegDensity d = densityOf(c.bytes);
        EXPECT_EQ(d.found, c.found) << c.name;
        EXPECT_EQ(d.dpi, c.dpi) << c.name;
        EXPECT_EQ(d.dpiY, c.dpiY) << c.name;
    }
}

TEST(JpegDensity, LyingOrTruncatedSegmentsAreIgnoredSafely)
{
    const std::string good = jfif(1, 300, 300);
    // substr(4) drops the true marker and length, so 14 bytes of body follow a claim of 16384.
    const std::string lyingLength = std::string("\xFF\xE0", 2) + be16(0x4000) + good.substr(4);
    // Index 31 follows from the layout: 4 bytes of marker and length, 6 of Exif signature, 8 of
    // header, 2 of count, then 8 into the entry, which puts the little-endian offset at 28 to 31.
    std::string lyingRational = exif({xres(200)});
    lyingRational[31] = '\x7f';  // the top byte of the rational's offset: far outside

    // A damaged EXIF segment must not cost the valid JFIF before it, so those cases expect 300.
    // The oversized entry count expects 200, because the one real entry is still read and EXIF
    // wins. The cut at 30 leaves the start marker, the 18-byte JFIF segment and ten bytes of the
    // next.
    const struct {
        const char* name;
        std::string bytes;
        bool found;
        int dpi;
    } cases[] = {
        {"empty", "", false, 0},
        {"three bytes", kSoi + "\xFF", false, 0},
        {"not a JPEG", "GIF89a" + good, false, 0},
        {"segment longer than the file", kSoi + lyingLength, false, 0},
        {"length below 2", kSoi + std::string("\xFF\xE0\x00\x01", 4) + good, false, 0},
        {"JFIF too short for its fields",
         kSoi + segment(0xE0, std::string("JFIF\0\x01", 6)) + kScan, false, 0},
        {"directory offset past the segment", kSoi + good + exif({xres(200)}, false, 5000) + kScan,
         true, 300},
        {"directory offset with top bit",
         kSoi + good + exif({xres(200)}, false, 0x80000008u) + kScan, true, 300},
        {"entry count past the segment", kSoi + good + exif({xres(200)}, false, 8, 0xFFFF) + kScan,
         true, 200},
        {"rational offset outside", kSoi + good + lyingRational + kScan, true, 300},
        {"EXIF too short", kSoi + good + segment(0xE1, std::string("Exif\0\0II", 8)) + kScan, true,
         300},
        {"cut inside a segment", (kSoi + good + exif({xres(200)})).substr(0, 30), true, 300},
    };
    for (const auto& c : cases) {
        const JpegDensity d = densityOf(c.bytes);
        EXPECT_EQ(d.found, c.found) << c.name;
        EXPECT_EQ(d.dpi, c.dpi) << c.name;
    }
}

TEST(JpegDensity, ReadsOnlyTheFirst128Kilobytes)
{
    // After the two-byte start marker, one padding ends at 65536, well inside the 131072 bytes.
    // Two end at 131070, which leaves room for just the JFIF marker and not its fields.
    const std::string padding = segment(0xE2, std::string(65530, 'x'));  // 65534 bytes
    EXPECT_TRUE(densityOf(kSoi + padding + jfif(1, 300, 300) + kScan).found);
    EXPECT_FALSE(densityOf(kSoi + padding + padding + jfif(1, 300, 300) + kScan).found);
    EXPECT_FALSE(readJpegDensity(QStringLiteral("/nonexistent/file.jpg")).found);
}

}  // namespace
}  // namespace Tessivo
