/*
 * Tests the frame source behind openImageFrames, mostly with TIFF files written on the spot. A
 * test writes a file, opens it, asks frameInfo for the properties of a frame and decodes it as
 * grey or colour; a null image stands for a frame that cannot be decoded. Beyond pixel values, the
 * tests pin down behaviour under stress: damaged and shrinking files, long chains of directories,
 * the memory taken by large strips, and declared sizes that must be turned down. The last test
 * covers PNG and files that are not images.
 */
#include "platform/image_decode/image_frame_source.h"

#include "tests/support/documents/test_tiff.h"
#include "tests/support/forked_child.h"
#include "tests/support/heap_meter.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>

namespace Tessivo {
namespace {

using TessivoTest::TestTiffFrame;

std::string tempFile(const std::string& name)
{
    return (TessivoTest::make_temp_dir("frames") / name).string();
}

// Gives null when the file cannot be opened as an image, so tests check the pointer before using
// it.
std::unique_ptr<ImageFrameSource> open(const std::string& path)
{
    return openImageFrames(QString::fromStdString(path));
}

// Sets up a 2 x 2 frame. Callers that need other sizes, more samples or fewer bits change those
// fields afterwards, and `pixels` must then match them.
TestTiffFrame grayFrame(int photometric, std::vector<std::uint8_t> pixels)
{
    TestTiffFrame frame;
    frame.width = 2;
    frame.height = 2;
    frame.photometric = photometric;
    frame.pixels = std::move(pixels);
    return frame;
}

// A little-endian TIFF whose one directory declares width x height grey pixels but holds
// a single byte of data.
std::string tiffDeclaring(std::uint32_t width, std::uint32_t height)
{
    // The length is given explicitly because the header contains zero bytes, at which a plain C
    // string would end.
    std::string bytes("II*\0\x08\0\0\0", 8);
    // Low byte first: u32(0x12345678) appends 78 56 34 12.
    auto u16 = [&](std::uint32_t v) { bytes += char(v & 0xFF), bytes += char(v >> 8 & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    const std::uint32_t entries = 8;
    // Header, entry count, entries and the link to the next directory: 8 + 2 + 96 + 4 = 110, which
    // is where the single data byte lands.
    const std::uint32_t dataOffset = 8 + 2 + entries * 12 + 4;
    u16(entries);
    // Each row is tag, type and value, in the ascending tag order TIFF asks for. Type 3 is a
    // 16-bit and type 4 a 32-bit number. In little-endian order a short value written as 32 bits
    // still starts at the front of its field, so u32 serves both.
    const std::uint32_t tags[][3] = {{256, 4, width},  {257, 4, height}, {258, 3, 8},
                                     {259, 3, 1},      {262, 3, 1},      {273, 4, dataOffset},
                                     {278, 4, height}, {279, 4, 1}};
    for (const auto& tag : tags) u16(tag[0]), u16(tag[1]), u32(1), u32(tag[2]);
    // A zero link ends the chain of directories.
    u32(0);
    bytes += '\x7f';
    return bytes;
}

TEST(TiffFrameSource, DecodesGreyVariantsToZeroIsBlack)
{
    // Each row takes one byte, with its pixels in the top bits: 0x80 gives 1, 0 and 0x40 gives 0,
    // 1. As 1 is black here, the result is 0, 255 and 255, 0.
    TestTiffFrame bilevel =
        grayFrame(0, {0x80, 0x40});  // 1-bit min-is-white: a black pixel per row
    bilevel.bits = 1;
    // For 8-bit min-is-white the expected value is 255 - v, so 64 becomes 191 and 200 becomes 55.
    const struct {
        const char* name;
        TestTiffFrame frame;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"8-bit min-is-black", grayFrame(1, {0, 64, 200, 255}), {0, 64, 200, 255}},
        {"8-bit min-is-white comes inverted", grayFrame(0, {0, 64, 200, 255}), {255, 191, 55, 0}},
        {"1-bit min-is-white", bilevel, {0, 255, 255, 0}},
    };
    for (const auto& c : cases) {
        const std::string path = tempFile("grey.tif");
        ASSERT_TRUE(TessivoTest::write_test_tiff(path, {c.frame})) << c.name;
        const auto source = open(path);
        ASSERT_TRUE(source) << c.name;
        ImageFrameInfo info;
        ASSERT_TRUE(source->frameInfo(0, info)) << c.name;
        EXPECT_TRUE(info.gray) << c.name;
        EXPECT_FALSE(info.transparent) << c.name;
        const QImage image = source->decodeGray(0);
        ASSERT_EQ(image.format(), QImage::Format_Grayscale8) << c.name;
        // Read row by row because QImage pads rows to four bytes: the second row of this image
        // starts at byte 4, not at byte 2.
        const std::vector<std::uint8_t> got{image.constScanLine(0)[0], image.constScanLine(0)[1],
                                            image.constScanLine(1)[0], image.constScanLine(1)[1]};
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(TiffFrameSource, TellsColourAndTransparencyFromPhotometricAndExtraSamples)
{
    // Three bytes a pixel: red and green in the first row, blue and white in the second.
    TestTiffFrame rgb = grayFrame(2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    rgb.samples = 3;
    // Pairs of grey and alpha: alpha is 255 and 0 in the first row, 128 and 255 in the second.
    TestTiffFrame greyAlpha = grayFrame(1, {0, 255, 0, 0, 255, 128, 255, 255});
    greyAlpha.samples = 2;
    greyAlpha.alpha = true;
    const std::string path = tempFile("colour.tif");
    ASSERT_TRUE(TessivoTest::write_test_tiff(path, {rgb, greyAlpha}));
    const auto source = open(path);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->frameCount(), 2);

    ImageFrameInfo info;
    ASSERT_TRUE(source->frameInfo(0, info));
    EXPECT_FALSE(info.gray);
    EXPECT_FALSE(info.transparent);
    const QImage colour = source->decodeColour(0);
    EXPECT_EQ(colour.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(colour.pixel(0, 1), qRgb(0, 0, 255));
    // Pure green must get the grey that Qt's own weighting gives: 255 * 16 / 32, cut to 127.
    EXPECT_EQ(source->decodeGray(0).constScanLine(0)[1], qGray(0, 255, 0));

    ASSERT_TRUE(source->frameInfo(1, info));
    EXPECT_TRUE(info.gray);
    EXPECT_TRUE(info.transparent);
    const QImage withAlpha = source->decodeColour(1);
    ASSERT_TRUE(withAlpha.hasAlphaChannel());
    EXPECT_EQ(qAlpha(withAlpha.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(withAlpha.pixel(1, 0)), 0);
    EXPECT_NEAR(qAlpha(withAlpha.pixel(0, 1)), 128, 1);
}

TEST(TiffFrameSource, ReadsResolutionAndOrientationTags)
{
    // 118.11 dots per centimetre times 2.54 is 299.9994 dpi, hence the tolerance of 0.01 below.
    // Unit 1 gives only the ratio of the two sides, so no resolution is reported. Without an
    // orientation tag the result is 1, the upright default.
    const struct {
        const char* name;
        double x, y;
        int unit;
        int orientation;
        bool hasResolution;
        double expectedX, expectedY;
        int expectedOrientation;
    } cases[] = {
        {"inches", 300, 600, 2, 1, true, 300, 600, 1},
        {"centimetres", 118.11, 118.11, 3, 6, true, 300, 300, 6},
        {"aspect ratio only", 1, 2, 1, 8, false, 0, 0, 8},
        {"no tags", 0, 0, 2, 0, false, 0, 0, 1},
    };
    for (const auto& c : cases) {
        TestTiffFrame frame = grayFrame(1, {1, 2, 3, 4});
        frame.x_resolution = c.x;
        frame.y_resolution = c.y;
        frame.resolution_unit = c.unit;
        frame.orientation = c.orientation;
        const std::string path = tempFile("tags.tif");
        ASSERT_TRUE(TessivoTest::write_test_tiff(path, {frame})) << c.name;
        const auto source = open(path);
        ASSERT_TRUE(source) << c.name;
        ImageFrameInfo info;
        ASSERT_TRUE(source->frameInfo(0, info)) << c.name;
        EXPECT_EQ(info.hasResolution, c.hasResolution) << c.name;
        if (c.hasResolution) {
            EXPECT_NEAR(info.resolutionX, c.expectedX, 0.01) << c.name;
            EXPECT_NEAR(info.resolutionY, c.expectedY, 0.01) << c.name;
        }
        EXPECT_EQ(info.orientation, c.expectedOrientation) << c.name;
    }
}

TEST(TiffFrameSource, DamagedMiddleFrameFailsAloneAndTruncationNeverCrashes)
{
    std::vector<TestTiffFrame> frames(3, grayFrame(1, std::vector<std::uint8_t>(64 * 64, 90)));
    // Deflated, so that damage makes the strip undecodable; in raw data, changed bytes would
    // merely read as other grey values.
    for (auto& frame : frames) frame.width = frame.height = 64, frame.deflate = true;
    const std::string path = tempFile("three.tif");
    ASSERT_TRUE(TessivoTest::write_test_tiff(path, frames));
    ASSERT_TRUE(TessivoTest::damage_tiff_strip(path, 1));

    const auto source = open(path);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->frameCount(), 3);
    EXPECT_FALSE(source->decodeGray(0).isNull());
    EXPECT_TRUE(source->decodeGray(1).isNull());
    // Colour decoding must fail too, and the failures must not spoil frame 2, which is read after
    // them.
    EXPECT_TRUE(source->decodeColour(1).isNull());
    EXPECT_FALSE(source->decodeGray(2).isNull());

    const std::string bytes = TessivoTest::read_file_bytes(path);
    // The cuts range from the bare 8-byte header to a file that lacks only its last 5 bytes.
    for (std::size_t cut : {std::size_t(8), bytes.size() / 3, bytes.size() / 2, bytes.size() - 5}) {
        const std::string truncated = tempFile("truncated.tif");
        ASSERT_TRUE(TessivoTest::write_file_bytes(truncated, bytes.substr(0, cut)));
        const auto partial = open(truncated);
        // A truncated file may be refused or may open with some of its frames. Either is fine, so
        // results are ignored and only surviving the calls counts.
        if (!partial) continue;
        for (int i = 0; i < partial->frameCount(); ++i) {
            ImageFrameInfo info;
            partial->frameInfo(i, info);
            partial->decodeGray(i);
        }
    }
}

// The file shrinks after the source opened it: what it no longer holds fails like a
// damaged frame. A mapped file killed the reader with SIGBUS, hence the child process.
TEST(TiffFrameSource, FileCutShortAfterOpeningFailsItsFramesWithoutCrashing)
{
    std::vector<TestTiffFrame> frames(2, grayFrame(1, std::vector<std::uint8_t>(256 * 256, 90)));
    for (auto& frame : frames) frame.width = frame.height = 256;
    const std::string path = tempFile("shrinking.tif");
    ASSERT_TRUE(TessivoTest::write_test_tiff(path, frames));

    TessivoTest::ForkedChild child(
        [&] {
            const auto source = open(path);
            if (!source) return std::string("not opened");
            // The source must already be open at this point; an empty file would not open at all.
            std::filesystem::resize_file(path, 0);
            std::string result = std::to_string(source->frameCount()) + " frames";
            for (int i = 0; i < source->frameCount(); ++i) {
                ImageFrameInfo info;
                const bool known = source->frameInfo(i, info);
                result += std::string(", ") + (known ? "known" : "unknown") +
                          (source->decodeGray(i).isNull() ? " null" : " decoded");
            }
            return result;
        },
        TessivoTest::ForkedChild::After::exit);
    // What was learnt before the cut survives: the count of 2 and the properties of the first
    // frame. The second frame's directory can no longer be read, and neither frame has any pixels
    // left.
    EXPECT_EQ(child.report(), "2 frames, known null, unknown null");
    EXPECT_EQ(child.wait_for_exit(), 0);
}

// Where the first directory of a little-endian classic TIFF links to the next one.
std::size_t firstDirectoryLink(const std::string& bytes)
{
    // Goes through uint8_t because a plain char may be signed, and a byte of 0x80 or more would
    // then set all the higher bits of the offset.
    const auto byte = [&](std::size_t at) { return std::size_t(std::uint8_t(bytes.at(at))); };
    const std::size_t first =
        byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;  // after "II*\0"
    // Skips the two-byte entry count and 12 bytes per entry: a directory at 8 with 8 entries has
    // its link at 8 + 2 + 96 = 106.
    return first + 2 + 12 * (byte(first) | byte(first + 1) << 8);
}

// Frames are read in order, each directory from the one before it: seeking every frame
// from the first directory made a file of 60000 directories take minutes. Shown without a
// clock: after the first frame the link behind the first directory is cut on disk, which
// only a walk from the first directory runs into.
TEST(TiffFrameSource, DirectoriesAreWalkedOnceInOrder)
{
    constexpr int kFrames = 50;
    std::vector<TestTiffFrame> frames;
    // Frame i is filled with the value i, so a pixel tells which frame was really decoded.
    for (int i = 0; i < kFrames; ++i)
        frames.push_back(grayFrame(1, std::vector<std::uint8_t>(4, std::uint8_t(i))));
    const std::string path = tempFile("many.tif");
    ASSERT_TRUE(TessivoTest::write_test_tiff(path, frames));
    const std::size_t link = firstDirectoryLink(TessivoTest::read_file_bytes(path));

    const auto source = open(path);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->frameCount(), kFrames);
    ASSERT_FALSE(source->decodeGray(0).isNull());
    {
        // The inner block closes the stream, which writes the zeros out before the next frame is
        // read.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(std::streamoff(link));
        file.write("\0\0\0\0", 4);
        ASSERT_TRUE(file.good());
    }
    for (int i = 1; i < kFrames; ++i) {
        ImageFrameInfo info;
        ASSERT_TRUE(source->frameInfo(i, info)) << "frame " << i;
        const QImage page = source->decodeGray(i);
        ASSERT_FALSE(page.isNull()) << "frame " << i;
        EXPECT_EQ(page.constScanLine(1)[1], i);
    }
    // Frame 0 is found through the file header, which the cut left alone, so returning to it does
    // not need the broken link.
    EXPECT_EQ(source->decodeGray(0).constScanLine(0)[0], 0) << "going back still works";
}

// A page stored as one strip is read in pieces: neither libtiff's strip buffer nor an RGBA
// copy of the strip holds the whole page, so decoding takes little beyond the page itself
// (a 16384 x 16384 grey strip took 1.33 GB).
TEST(TiffFrameSource, OneStripPagesAreReadInPieces)
{
    TestTiffFrame frame;
    frame.width = 2048;
    frame.height = 8192;
    frame.deflate = true;
    frame.pixels.resize(std::size_t(frame.width) * frame.height);
    // The value is row * 7 + column, modulo 256: row 511, column 5 gives 3582 and so 254.
    // Neighbouring rows differ by 7, so a row that slips by one shows up.
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        frame.pixels[i] = std::uint8_t(i / 2048 * 7 + i % 2048);
    const std::string path = tempFile("one_strip.tif");
    ASSERT_TRUE(TessivoTest::write_test_tiff(path, {frame}));
    const auto source = open(path);
    ASSERT_TRUE(source);

    // Started after the file is open, so that only the decoding is measured.
    const TessivoTest::HeapMeter meter;
    const QImage page = source->decodeGray(0);
    const std::uint64_t peak = meter.peak_bytes();
    ASSERT_FALSE(page.isNull());
    const std::uint64_t pageBytes = frame.pixels.size();
    // The page is 16 MiB and counts towards the peak itself, which leaves 8 MiB for everything
    // else. A second buffer of page size would already break the limit of 24 MiB.
    EXPECT_LT(peak, pageBytes + pageBytes / 2);
    for (int y : {0, 511, 512, 4097, 8191}) {
        for (int x : {0, 5, 2047})
            EXPECT_EQ(page.constScanLine(y)[x], frame.pixels[std::size_t(y) * 2048 + x]);
    }
}

// A strip taller than a piece (700 rows of 2050 pixels are more than 4 MiB of RGBA) is
// read by scanlines and converted by libtiff's routine piece by piece; the pages must equal
// those of the same pixels stored in strips of 16 rows, which libtiff converts whole.
TEST(TiffFrameSource, TallStripsReadLikeSmallStrips)
{
    const struct {
        const char* name;
        int samples;
        int bits;
        int photometric;
        bool alpha;
    } cases[] = {
        {"grey", 1, 8, 1, false},          {"min-is-white grey", 1, 8, 0, false},
        {"bilevel", 1, 1, 0, false},       {"RGB", 3, 8, 2, false},
        {"RGB with alpha", 4, 8, 2, true},
    };
    // A fixed seed gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 random(5);
    for (const auto& c : cases) {
        TestTiffFrame tall;
        tall.width = 2050;  // bilevel rows end in a partial byte
        tall.height = 700;
        tall.samples = c.samples;
        tall.bits = c.bits;
        tall.photometric = c.photometric;
        tall.alpha = c.alpha;
        tall.deflate = true;
        // Rows are rounded up to whole bytes: a bilevel row takes (2050 + 7) / 8 = 257 bytes with
        // 6 bits unused, an RGB row 6150.
        tall.pixels.resize((std::size_t(tall.width) * c.samples * c.bits + 7) / 8 * tall.height);
        for (auto& byte : tall.pixels) byte = std::uint8_t(random());
        // Same pixels, only the storage differs: 700 rows make 44 strips, the last of them with 12
        // rows.
        TestTiffFrame small = tall;
        small.rows_per_strip = 16;
        const std::string tallPath = tempFile("tall.tif");
        const std::string smallPath = tempFile("small.tif");
        ASSERT_TRUE(TessivoTest::write_test_tiff(tallPath, {tall})) << c.name;
        ASSERT_TRUE(TessivoTest::write_test_tiff(smallPath, {small})) << c.name;
        const auto tallSource = open(tallPath);
        const auto smallSource = open(smallPath);
        ASSERT_TRUE(tallSource && smallSource) << c.name;
        const QImage gray = tallSource->decodeGray(0);
        const QImage colour = tallSource->decodeColour(0);
        // Checked before comparing, because two null images are equal and would let a double
        // failure pass.
        ASSERT_FALSE(gray.isNull() || colour.isNull()) << c.name;
        EXPECT_EQ(gray, smallSource->decodeGray(0)) << c.name;
        EXPECT_EQ(colour, smallSource->decodeColour(0)) << c.name;
    }
}

TEST(TiffFrameSource, RefusesHugeDeclaredSizesWithoutDecoding)
{
    // Each row breaks a different rule. 100000 x 16 is few pixels but too long a side; 20000 x
    // 20000 has allowed sides but 400 million pixels, above 268435456; 0xFFFFFFFF would turn into
    // -1 in a 32-bit int.
    const struct {
        const char* name;
        std::uint32_t width, height;
    } cases[] = {
        {"side past 32768", 100000, 16},
        {"more than 16384 x 16384 pixels", 20000, 20000},
        {"side past int", 0xFFFFFFFFu, 1},
    };
    for (const auto& c : cases) {
        const std::string path = tempFile("huge.tif");
        ASSERT_TRUE(TessivoTest::write_file_bytes(path, tiffDeclaring(c.width, c.height)))
            << c.name;
        const auto source = open(path);
        // Opening succeeds although the size is out of range; the refusal comes with decoding, as
        // a null image.
        ASSERT_TRUE(source) << c.name;
        EXPECT_TRUE(source->decodeGray(0).isNull()) << c.name;
        EXPECT_TRUE(source->decodeColour(0).isNull()) << c.name;
    }
}

TEST(FrameSizeLimit, AllowsAtMost32768ASideAnd16384SquaredPixels)
{
    EXPECT_TRUE(isDecodableFrameSize(1, 1));
    // 32768 * 8192 equals 16384 * 16384, so this sits exactly on both limits. One more row at
    // 16384 wide is already too much.
    EXPECT_TRUE(isDecodableFrameSize(32768, 8192));
    EXPECT_TRUE(isDecodableFrameSize(16384, 16384));
    EXPECT_FALSE(isDecodableFrameSize(32769, 1));
    EXPECT_FALSE(isDecodableFrameSize(16384, 16385));
    EXPECT_FALSE(isDecodableFrameSize(0, 10));
}

TEST(QtFrameSource, ReadsOtherFormatsAndRefusesUnreadableFiles)
{
    QImage png(3, 2, QImage::Format_ARGB32);
    // Fully transparent, so the alpha channel must be reported, and the colour has unequal parts,
    // so it cannot pass for grey.
    png.fill(qRgba(10, 20, 30, 0));
    // Qt stores dots per metre: 11811 * 0.0254 is 299.9994 dpi and 23622 * 0.0254 is 599.9988,
    // both within the tolerance below.
    png.setDotsPerMeterX(11811);
    png.setDotsPerMeterY(23622);
    const std::string pngPath = tempFile("alpha.png");
    ASSERT_TRUE(png.save(QString::fromStdString(pngPath)));
    const auto source = open(pngPath);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->frameCount(), 1);
    ImageFrameInfo info;
    ASSERT_TRUE(source->frameInfo(0, info));
    EXPECT_EQ(info.width, 3);
    EXPECT_TRUE(info.transparent);
    EXPECT_FALSE(info.gray);
    EXPECT_NEAR(info.resolutionX, 300, 0.01);
    EXPECT_NEAR(info.resolutionY, 600, 0.01);
    EXPECT_TRUE(source->decodeColour(0).hasAlphaChannel());

    const std::string empty = tempFile("empty.png");
    ASSERT_TRUE(TessivoTest::write_file_bytes(empty, ""));
    EXPECT_FALSE(open(empty));
    EXPECT_FALSE(open(tempFile("missing.tif")));
    const std::string notTiff = tempFile("fake.tif");
    // The start of a TIFF header with nothing behind it: a matching signature alone must not yield
    // a source. The explicit length keeps the zero byte.
    ASSERT_TRUE(TessivoTest::write_file_bytes(notTiff, std::string("II*\0", 4)));
    EXPECT_FALSE(open(notTiff));
}

}  // namespace
}  // namespace Tessivo
