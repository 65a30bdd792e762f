#include "core/imaging/qt/decoder/document_decoder.h"

#include "tests/support/documents/test_pdf.h"
#include "tests/support/documents/test_tiff.h"
#include "tests/support/forked_child.h"
#include "tests/support/heap_meter.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Tessivo {
namespace {

using TessivoTest::TestTiffFrame;

struct Delivered {
    int index;
    int count;
    LoadedPage page;
};

struct Load {
    int result = 0;
    bool stopped = false;
    std::vector<Delivered> pages;
};

// Loads `path` collecting the pages; the callback returns false on page `stopAt` (1-based).
Load load(const std::string& path, int defaultDpi = 200, bool keepColour = false, int stopAt = 0)
{
    Load out;
    out.stopped = true;  // the decoder must reset it
    out.result = loadDocumentPages(
        QString::fromStdString(path), defaultDpi,
        [&](LoadedPage&& page, int index, int count) {
            out.pages.push_back({index, count, std::move(page)});
            return int(out.pages.size()) != stopAt;
        },
        &out.stopped, keepColour);
    return out;
}

std::string tempPath(const std::string& name)
{
    return (TessivoTest::make_temp_dir("decoder") / name).string();
}

std::string saveImage(const QImage& image, const std::string& name)
{
    const std::string path = tempPath(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

QImage filled(int width, int height, QImage::Format format, QColor colour, int dpmX = 3780,
              int dpmY = 3780)
{
    QImage image(width, height, format);
    image.fill(colour);
    image.setDotsPerMeterX(dpmX);
    image.setDotsPerMeterY(dpmY);
    return image;
}

std::uint32_t crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string be32(std::uint32_t v)
{
    return {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
}

std::string pngChunk(const std::string& type, const std::string& data)
{
    return be32(std::uint32_t(data.size())) + type + data + be32(crc32(type + data));
}

// The signature and a header declaring width x height grey pixels.
std::string pngHeader(std::uint32_t width, std::uint32_t height)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           pngChunk("IHDR", be32(width) + be32(height) + std::string("\x08\x00\x00\x00\x00", 5));
}

// A PNG whose header declares width x height grey pixels and that holds no image data.
std::string pngDeclaring(std::uint32_t width, std::uint32_t height)
{
    return pngHeader(width, height) + pngChunk("IEND", "");
}

// A PNG of `image` that states no density (Qt always writes one): the pHYs chunk removed.
std::string savePngWithoutDensity(const QImage& image, const std::string& name)
{
    const std::string path = saveImage(image, name);
    std::string bytes = TessivoTest::read_file_bytes(path);
    const std::size_t at = bytes.find("pHYs");
    EXPECT_NE(at, std::string::npos);
    bytes.erase(at - 4, 4 + 4 + 9 + 4);  // length, type, data, CRC
    EXPECT_TRUE(TessivoTest::write_file_bytes(path, bytes));
    return path;
}

// A BMP of `image` whose header states no density.
std::string saveBmpWithoutDensity(const QImage& image, const std::string& name)
{
    const std::string path = saveImage(image, name);
    std::string bytes = TessivoTest::read_file_bytes(path);
    bytes.replace(38, 8, std::string(8, '\0'));  // horizontal and vertical pixels per metre
    EXPECT_TRUE(TessivoTest::write_file_bytes(path, bytes));
    return path;
}

// A real JPEG (encoded by Qt) whose header segments are replaced by `segments`.
std::string jpegWithSegments(const std::string& segments)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(filled(16, 8, QImage::Format_RGB32, Qt::gray).save(&buffer, "JPEG"));
    std::string bytes = encoded.toStdString();
    std::size_t rest = 2;
    if (bytes.size() > 6 && static_cast<unsigned char>(bytes[3]) == 0xE0)
        rest = 4 + (std::size_t(static_cast<unsigned char>(bytes[4])) << 8 |
                    static_cast<unsigned char>(bytes[5]));
    return bytes.substr(0, 2) + segments + bytes.substr(rest);
}

std::string jfifSegment(int units, int x, int y)
{
    return std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x02", 11) + char(units) + char(x >> 8) +
           char(x & 0xFF) + char(y >> 8) + char(y & 0xFF) + std::string(2, '\0');
}

TestTiffFrame tiffFrame(int width, int height, std::uint8_t value)
{
    TestTiffFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(std::size_t(width) * height, value);
    return frame;
}

TEST(IsSupportedDocumentFile, ComparesTheSuffixInLowerCase)
{
    const struct {
        const char* path;
        bool supported;
    } cases[] = {
        {"scan.png", true},         {"photo.JPG", true},     {"photo.jpeg", true},
        {"fax.Tiff", true},         {"fax.tif", true},       {"old.bmp", true},
        {"book.PDF", true},         {"anim.gif", false},     {"no-suffix", false},
        {"archive.pdf.zip", false}, {"dir.pdf/file", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSupportedDocumentFile(c.path), c.supported) << c.path;
}

TEST(LoadDocumentPages, ImageResolutionFollowsTheStatedDensity)
{
    // What Qt gives images whose file states nothing; a file may also state exactly that.
    const int qtDefaultDpm = QImage(1, 1, QImage::Format_Mono).dotsPerMeterX();
    const int qtDefaultDpi = qRound(qtDefaultDpm * 0.0254);
    const std::string cmJpeg = tempPath("cm.jpg");
    ASSERT_TRUE(TessivoTest::write_file_bytes(cmJpeg, jpegWithSegments(jfifSegment(2, 118, 118))));
    // An EXIF segment whose directory offset points far past its end.
    const std::string lyingExif = std::string(
                                      "\xFF\xE1\x00\x16"
                                      "Exif\0\0"
                                      "II\x2A\x00\xFF\xFF\xFF\x0F",
                                      18) +
                                  std::string(6, '\0');
    const std::string lyingJpeg = tempPath("lying.jpg");
    ASSERT_TRUE(TessivoTest::write_file_bytes(lyingJpeg,
                                              jpegWithSegments(jfifSegment(1, 5, 5) + lyingExif)));
    const struct {
        const char* name;
        std::string path;
        int defaultDpi;
        int dpi, dpiY;
    } cases[] = {
        {"no density: default",
         savePngWithoutDensity(filled(10, 10, QImage::Format_RGB32, Qt::white), "none.png"), 200,
         200, 0},
        {"no density, default 30: 300",
         savePngWithoutDensity(filled(10, 10, QImage::Format_RGB32, Qt::white), "none30.png"), 30,
         300, 0},
        {"BMP without density: default",
         saveBmpWithoutDensity(filled(10, 10, QImage::Format_RGB32, Qt::white), "none.bmp"), 250,
         250, 0},
        {"stating exactly Qt's default",
         saveImage(filled(10, 10, QImage::Format_RGB32, Qt::white, qtDefaultDpm, qtDefaultDpm),
                   "default.png"),
         200, qtDefaultDpi, 0},
        {"96 x 96 small",
         saveImage(filled(1200, 9, QImage::Format_RGB32, Qt::white, 3780, 3780), "screen.png"), 200,
         96, 0},
        {"96 x 96 large",
         saveImage(filled(1400, 9, QImage::Format_RGB32, Qt::white, 3780, 3780), "scan96.png"), 200,
         200, 0},
        {"96 x 200",
         saveImage(filled(1400, 9, QImage::Format_RGB32, Qt::white, 3780, 7874), "fax.png"), 200,
         96, 200},
        {"JPEG 118 dots per centimetre", cmJpeg, 200, 300, 0},
        {"JPEG lying density: default", lyingJpeg, 200, 200, 0},
    };
    for (const auto& c : cases) {
        const Load loaded = load(c.path, c.defaultDpi);
        ASSERT_EQ(loaded.result, 1) << c.name;
        ASSERT_EQ(loaded.pages.size(), 1u) << c.name;
        EXPECT_EQ(loaded.pages[0].index, 0) << c.name;
        EXPECT_EQ(loaded.pages[0].count, 1) << c.name;
        EXPECT_EQ(loaded.pages[0].page.dpi, c.dpi) << c.name;
        EXPECT_EQ(loaded.pages[0].page.dpiY, c.dpiY) << c.name;
        EXPECT_EQ(loaded.pages[0].page.image.format(), QImage::Format_Grayscale8) << c.name;
        EXPECT_FALSE(loaded.stopped) << c.name;
    }
}

TEST(LoadDocumentPages, TransparencyTurnsWhiteAndColourIsKeptOnlyWhenAskedAndPresent)
{
    const std::string clear =
        saveImage(filled(4, 4, QImage::Format_ARGB32, Qt::transparent), "clear.png");
    const std::string red = saveImage(filled(4, 4, QImage::Format_RGB32, Qt::red), "red.png");
    const std::string greyish =
        saveImage(filled(4, 4, QImage::Format_RGB32, QColor(90, 90, 90)), "grey.png");
    const struct {
        const char* name;
        std::string path;
        bool keepColour;
        bool hasOriginal;
    } cases[] = {
        {"transparent PNG", clear, true, false},
        {"red, colour asked", red, true, true},
        {"red, colour not asked", red, false, false},
        {"grey stored as RGB", greyish, true, false},
    };
    for (const auto& c : cases) {
        const Load loaded = load(c.path, 300, c.keepColour);
        ASSERT_EQ(loaded.result, 1) << c.name;
        EXPECT_EQ(!loaded.pages[0].page.colorOriginal.isNull(), c.hasOriginal) << c.name;
    }
    EXPECT_EQ(load(clear).pages[0].page.image.constScanLine(2)[2], 255);
}

TEST(LoadDocumentPages, TiffWithDamagedMiddleFrameGivesTheOthersWithTheirIndices)
{
    std::vector<TestTiffFrame> frames(3, tiffFrame(32, 32, 40));
    for (auto& frame : frames) frame.deflate = true;
    const std::string path = tempPath("three.tif");
    ASSERT_TRUE(TessivoTest::write_test_tiff(path, frames));
    ASSERT_TRUE(TessivoTest::damage_tiff_strip(path, 1));

    const Load loaded = load(path);
    ASSERT_EQ(loaded.result, 2);
    ASSERT_EQ(loaded.pages.size(), 2u);
    EXPECT_EQ(loaded.pages[0].index, 0);
    EXPECT_EQ(loaded.pages[1].index, 2);
    EXPECT_EQ(loaded.pages[0].count, 3);
    EXPECT_EQ(loaded.pages[1].count, 3);
    EXPECT_EQ(loaded.pages[1].page.image.constScanLine(0)[0], 40);
    EXPECT_FALSE(loaded.stopped);
}

// A file cut short while its frames are read, as a watch folder's file being rewritten
// or truncated on purpose: the frames past the cut fail like damaged ones. Read from a
// mapping, they killed the program with SIGBUS, so the load runs in a child process.
TEST(LoadDocumentPages, TiffCutShortWhileReadFailsItsLaterFramesWithoutCrashing)
{
    const std::string path = tempPath("shrinking.tif");
    ASSERT_TRUE(
        TessivoTest::write_test_tiff(path, std::vector<TestTiffFrame>(3, tiffFrame(256, 256, 40))));
    const struct {
        const char* name;
        std::uintmax_t keptBytes;
        const char* expected;  // result, then the indices delivered
    } cases[] = {
        {"cut to nothing", 0, "1: 0"},
        {"cut inside the second frame", 256 * 256 + 256 * 128, "1: 0"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(TessivoTest::write_test_tiff(
            path, std::vector<TestTiffFrame>(3, tiffFrame(256, 256, 40))));
        TessivoTest::ForkedChild child(
            [&] {
                std::string indices;
                const int result = loadDocumentPages(
                    QString::fromStdString(path), 300,
                    [&](LoadedPage&&, int index, int) {
                        indices += " " + std::to_string(index);
                        std::filesystem::resize_file(path, c.keptBytes);
                        return true;
                    },
                    nullptr, false);
                return std::to_string(result) + ":" + indices;
            },
            TessivoTest::ForkedChild::After::exit);
        EXPECT_EQ(child.report(), c.expected) << c.name;
        EXPECT_EQ(child.wait_for_exit(), 0) << c.name;
    }
}

TEST(LoadDocumentPages, TiffFramesArriveUprightWithSwappedResolution)
{
    TestTiffFrame frame = tiffFrame(4, 2, 255);
    frame.pixels[0] = 0;  // stored top-left
    frame.orientation = 6;
    frame.x_resolution = 300;
    frame.y_resolution = 600;
    const std::string path = tempPath("turned.tif");
    ASSERT_TRUE(TessivoTest::write_test_tiff(path, {frame}));
    const Load loaded = load(path, 150);
    ASSERT_EQ(loaded.result, 1);
    const QImage& image = loaded.pages[0].page.image;
    ASSERT_EQ(image.size(), QSize(2, 4));
    EXPECT_EQ(image.constScanLine(0)[1], 0) << "stored top-left shows at the top right";
    EXPECT_EQ(image.constScanLine(0)[0], 255);
    EXPECT_EQ(loaded.pages[0].page.dpi, 600);
    EXPECT_EQ(loaded.pages[0].page.dpiY, 300);
}

TEST(LoadDocumentPages, TiffColourRoadsAndStop)
{
    TestTiffFrame rgb = tiffFrame(6, 1, 0);
    rgb.samples = 3;
    rgb.photometric = 2;
    rgb.pixels = std::vector<std::uint8_t>(18, 0);
    rgb.pixels[0] = 255;  // one red pixel
    TestTiffFrame greyRgb = rgb;
    greyRgb.pixels.assign(18, 77);
    const std::string path = tempPath("rgb.tif");
    ASSERT_TRUE(TessivoTest::write_test_tiff(path, {rgb, greyRgb, tiffFrame(2, 2, 9)}));

    const Load grey = load(path, 300, false);
    ASSERT_EQ(grey.result, 3);
    EXPECT_TRUE(grey.pages[0].page.colorOriginal.isNull());
    EXPECT_EQ(grey.pages[0].page.dpi, 300) << "no resolution stated: 300, not the caller's default";
    const Load colour = load(path, 300, true);
    ASSERT_EQ(colour.result, 3);
    EXPECT_FALSE(colour.pages[0].page.colorOriginal.isNull());
    EXPECT_TRUE(colour.pages[1].page.colorOriginal.isNull())
        << "an all-grey RGB frame keeps no colour";
    EXPECT_TRUE(colour.pages[2].page.colorOriginal.isNull());

    const Load stopped = load(path, 300, false, 1);
    EXPECT_EQ(stopped.result, 1);
    EXPECT_TRUE(stopped.stopped);
}

TEST(LoadDocumentPages, BrokenOrHugeFilesGiveNothingAndNoStop)
{
    const std::string pdf = TessivoTest::make_test_pdf({{}, {}});
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
    } cases[] = {
        {"zero-byte PNG", "empty.png", ""},
        {"zero-byte TIFF", "empty.tif", ""},
        {"zero-byte JPEG", "empty.jpg", ""},
        {"zero-byte PDF", "empty.pdf", ""},
        {"truncated PDF", "cut.pdf", pdf.substr(0, pdf.size() / 2)},
        {"text named BMP", "text.bmp", "not an image at all"},
        {"PNG declaring 100000 x 100000", "huge.png", pngDeclaring(100000, 100000)},
        {"TIFF header only", "header.tif", std::string("II*\0\x08\0\0\0", 8)},
    };
    for (const auto& c : cases) {
        const std::string path = tempPath(c.file);
        ASSERT_TRUE(TessivoTest::write_file_bytes(path, c.bytes)) << c.name;
        const Load loaded = load(path, 300, true);
        EXPECT_EQ(loaded.result, 0) << c.name;
        EXPECT_TRUE(loaded.pages.empty()) << c.name;
        EXPECT_FALSE(loaded.stopped) << c.name;
    }
    const Load missing = load("/nonexistent/scan.png");
    EXPECT_EQ(missing.result, 0);
    EXPECT_FALSE(missing.stopped);
}

// Files that Qt's reader starts on and then fails: each is read once, since the frame road
// would read it with the same reader again. The work shows as the bytes allocated, which
// must stay below one and a half times what one attempt of the reader allocates.
TEST(LoadDocumentPages, FailingImagesAreReadOnce)
{
    QImage noise(4000, 4000, QImage::Format_Grayscale8);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) noise.scanLine(y)[x] = uchar(x * 7 ^ y * 13);
    }
    const std::string png = TessivoTest::read_file_bytes(saveImage(noise, "whole.png"));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(filled(4000, 4000, QImage::Format_Grayscale8, Qt::gray).save(&buffer, "JPEG"));
    std::string withoutTables = jpeg.left(2).toStdString();
    for (qsizetype at = 2; at + 4 <= jpeg.size();) {
        const int marker = std::uint8_t(jpeg[at + 1]);
        const qsizetype length = std::uint8_t(jpeg[at + 2]) << 8 | std::uint8_t(jpeg[at + 3]);
        if (marker == 0xDA) {
            withoutTables += jpeg.mid(at).toStdString();
            break;
        }
        if (marker != 0xDB) withoutTables += jpeg.mid(at, 2 + length).toStdString();
        at += 2 + length;
    }
    const auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i) & 0xFF);
        return out;
    };
    // 8 bits a pixel with 256 palette entries declared; the palette is cut after 25.
    const std::string bmp = "BM" + le(1078, 4) + le(0, 4) + le(1078, 4) + le(40, 4) + le(4000, 4) +
                            le(4000, 4) + le(1, 2) + le(8, 2) + le(0, 4) + le(0, 4) + le(2835, 4) +
                            le(2835, 4) + le(256, 4) + le(0, 4) + std::string(100, '\x40');
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
    } cases[] = {
        {"PNG cut short in its image data", "broken.png", png.substr(0, png.size() / 2)},
        {"JPEG without quantisation tables", "broken.jpg", withoutTables},
        {"BMP with its palette cut", "broken.bmp", bmp},
    };
    for (const auto& c : cases) {
        const std::string path = tempPath(c.file);
        ASSERT_TRUE(TessivoTest::write_file_bytes(path, c.bytes)) << c.name;
        std::uint64_t once = 0;
        {
            QImageReader::setAllocationLimit(1024);
            QImageReader reader(QString::fromStdString(path));
            const TessivoTest::HeapMeter meter;
            ASSERT_TRUE(reader.read().isNull()) << c.name;
            once = meter.allocated_bytes();
        }
        ASSERT_GT(once, 4000u * 4000) << c.name << ": the reader fails before its image";
        const TessivoTest::HeapMeter meter;
        EXPECT_EQ(load(path).result, 0) << c.name;
        EXPECT_LT(meter.allocated_bytes(), once * 3 / 2) << c.name;
    }
}

// A PNG chunk that claims more bytes than the file holds never reaches a reader: libpng
// would reserve the claimed size first (a 41-byte file with a text chunk of 2 GB took
// 2.1 GB). Image data that runs past the end is left to the reader, which stops there.
TEST(LoadDocumentPages, PngChunksLongerThanTheFileAreRefused)
{
    const std::string header = pngHeader(16, 16);
    const std::string image =
        saveImage(filled(16, 16, QImage::Format_Grayscale8, Qt::gray), "ok.png");
    const std::string whole = TessivoTest::read_file_bytes(image);
    const struct {
        const char* name;
        std::string bytes;
        int pages;
    } cases[] = {
        {"text chunk claiming 200000000 bytes", header + be32(200000000) + "tEXt", 0},
        {"compressed text claiming 2000000000 bytes", header + be32(2000000000) + "zTXt", 0},
        {"image data cut short", whole.substr(0, whole.find("IDAT") + 10), 0},
        {"whole file", whole, 1},
    };
    for (const auto& c : cases) {
        for (const char* name : {"claim.png", "claim.tif"}) {
            const std::string path = tempPath(name);
            ASSERT_TRUE(TessivoTest::write_file_bytes(path, c.bytes)) << c.name;
            const TessivoTest::HeapMeter meter;
            EXPECT_EQ(load(path).result, c.pages) << c.name << " as " << name;
            EXPECT_LT(meter.peak_bytes(), 8u << 20) << c.name << " as " << name;
        }
    }
}

// Every later step holds several planes of a page at once, so a page above the budget is
// refused from its declared size, before its pixels are decoded, and the caller is told.
TEST(LoadDocumentPages, PagesAboveThePixelBudgetAreRefusedBeforeDecoding)
{
    TestTiffFrame oversized = tiffFrame(10001, 10000, 0xFF);
    oversized.bits = 1;
    oversized.deflate = true;
    oversized.orientation = 6;
    oversized.pixels.assign(std::size_t(10001 + 7) / 8 * 10000, 0xFF);
    const std::string tiff = tempPath("big.tif");
    ASSERT_TRUE(
        TessivoTest::write_test_tiff(tiff, {tiffFrame(8, 8, 0), oversized, tiffFrame(8, 8, 0)}));
    const std::string png = tempPath("big.png");
    // The header and an empty image data chunk: the reader learns the size, then fails.
    const auto declaring = [](std::uint32_t width, std::uint32_t height) {
        return pngHeader(width, height) + pngChunk("IDAT", "") + pngChunk("IEND", "");
    };
    ASSERT_TRUE(TessivoTest::write_file_bytes(png, declaring(10001, 10000)));
    const std::string fits = tempPath("fits.png");
    ASSERT_TRUE(TessivoTest::write_file_bytes(fits, declaring(10000, 10000)));

    const struct {
        const char* name;
        std::string path;
        std::vector<int> delivered;
        std::vector<RefusedPage> refused;
    } cases[] = {
        {"TIFF frame, told upright", tiff, {0, 2}, {{1, 3, 10000, 10001}}},
        {"PNG from its header", png, {}, {{0, 1, 10001, 10000}}},
        {"PNG at the budget (no image data)", fits, {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> delivered;
        std::vector<RefusedPage> refused;
        const int result = loadDocumentPages(
            QString::fromStdString(c.path), 300,
            [&](LoadedPage&&, int index, int) {
                delivered.push_back(index);
                return true;
            },
            nullptr, false, [&](const RefusedPage& page) { refused.push_back(page); });
        EXPECT_EQ(result, int(c.delivered.size())) << c.name;
        EXPECT_EQ(delivered, c.delivered) << c.name;
        ASSERT_EQ(refused.size(), c.refused.size()) << c.name;
        for (std::size_t i = 0; i < refused.size(); ++i) {
            EXPECT_EQ(refused[i].pageIndex, c.refused[i].pageIndex) << c.name;
            EXPECT_EQ(refused[i].pageCount, c.refused[i].pageCount) << c.name;
            EXPECT_EQ(refused[i].width, c.refused[i].width) << c.name;
            EXPECT_EQ(refused[i].height, c.refused[i].height) << c.name;
        }
    }
}

// An input must not cost without bound: a FIFO would block the reader for ever, and the
// PDF renderer rebuilds a damaged file by reading all of it (minutes for gigabytes).
TEST(LoadDocumentPages, OnlyRegularFilesAndBoundedPdfsReachAReader)
{
    const std::string pdf = TessivoTest::make_test_pdf({{}, {}});
    const std::string folder = TessivoTest::make_temp_dir("bounds").string();
    const struct {
        const char* name;
        std::string file;
        int pages;
    } cases[] = {
        {"PDF", "fits.pdf", 2},
        {"PDF grown past the limit", "grown.pdf", 0},
        {"zeros named PDF", "zeros.pdf", 0},
        {"FIFO", "pipe.png", 0},
        {"folder", "folder.tif", 0},
    };
    ASSERT_TRUE(TessivoTest::write_file_bytes(folder + "/fits.pdf", pdf));
    ASSERT_TRUE(TessivoTest::write_file_bytes(folder + "/grown.pdf", pdf));
    std::filesystem::resize_file(folder + "/grown.pdf", std::uintmax_t(kMaxPdfFileBytes) + 1);
    ASSERT_TRUE(TessivoTest::write_file_bytes(folder + "/zeros.pdf", std::string(65536, '\0')));
    ASSERT_EQ(::mkfifo((folder + "/pipe.png").c_str(), 0600), 0);
    std::filesystem::create_directory(folder + "/folder.tif");
    for (const auto& c : cases) {
        const Load loaded = load(folder + "/" + c.file);
        EXPECT_EQ(loaded.result, c.pages) << c.name;
        EXPECT_FALSE(loaded.stopped) << c.name;
    }
}

TEST(LoadDocumentPages, PdfGoesToPdfImportAtTheCallersDpi)
{
    const std::string path = tempPath("letter.PDF");
    ASSERT_TRUE(TessivoTest::write_file_bytes(path, TessivoTest::make_test_pdf({{}, {}})));
    const Load loaded = load(path, 120);
    ASSERT_EQ(loaded.result, 2);
    EXPECT_EQ(loaded.pages[1].index, 1);
    EXPECT_EQ(loaded.pages[1].count, 2);
    EXPECT_EQ(loaded.pages[1].page.dpi, 120);
    EXPECT_EQ(loaded.pages[1].page.image.size(), QSize(1020, 1320));
    EXPECT_EQ(loadDocumentPages(QString::fromStdString(path), 120, PageCallback(), nullptr, false),
              0);
}

}  // namespace
}  // namespace Tessivo
