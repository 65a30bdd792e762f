#include "core/writers/qt/tiff_exporter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/core/writers/libtiff_oracle.h"
#include "tests/core/writers/test_pages.h"
#include "tests/core/writers/tiff_directories.h"
#include "tests/support/test_environment.h"

namespace Tessivo {
namespace {

namespace fs = std::filesystem;

std::uint32_t x_resolution(const std::string& file, int page)
{
    const auto directories = TessivoTest::read_tiff_directories(file);
    return TessivoTest::read_le(file, TessivoTest::entry_value(directories.at(page), 282), 4);
}

TEST(TiffExporter, StreamedPagesAreThresholdedAt128WithTheirDpiChecked)
{
    // Grey 127 is ink, 128 is paper; storage-owned and pointer pages alike.
    TessivoTest::GrayPage grey = TessivoTest::make_blank_page(16, 4, 128);
    for (int x = 0; x < 8; ++x) grey.pixels[x] = 127;
    struct Case {
        int dpi;
        std::uint32_t written;
    };
    const Case dpis[] = {{30, 300}, {5000, 300}, {60, 72}, {600, 600}};
    const fs::path folder = TessivoTest::make_temp_dir("exporter");
    const fs::path file = folder / "export.tif";
    QString error = QStringLiteral("stale");
    const bool ok = TiffExporter::writeStreamingMultiPage1BitTiff(
        QString::fromStdString("  " + file.string() + " \n"), 4,
        [&](int i, TiffStreamedPage& page) {
            if (i % 2 == 0)
                page.pixels = grey.pixels.data();
            else
                page.storage = grey.pixels;
            page.width = grey.width;
            page.height = grey.height;
            page.dpi = dpis[i].dpi;
            return true;
        },
        error);
    ASSERT_TRUE(ok) << "the path is trimmed: " << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    const auto decoded = TessivoTest::libtiff_decode_pages(file);
    ASSERT_EQ(decoded.size(), 4u);
    const std::string bytes = TessivoTest::read_file_bytes(file);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(decoded[i].packed, TessivoTest::pack_black_is_one(grey, 128)) << "page " << i;
        EXPECT_EQ(x_resolution(bytes, i), dpis[i].written) << "dpi " << dpis[i].dpi;
    }
}

TEST(TiffExporter, RefusesWhatItCannotWrite)
{
    const fs::path folder = TessivoTest::make_temp_dir("exporter");
    const QString path = QString::fromStdString((folder / "out.tif").string());
    const std::vector<std::uint8_t> pixels(64, 255);
    auto page = [&](int width, bool usePointer, std::size_t storageSize) {
        return [&pixels, width, usePointer, storageSize](int, TiffStreamedPage& p) {
            if (usePointer) p.pixels = pixels.data();
            p.storage.assign(storageSize, 255);
            p.width = width;
            p.height = 8;
            return true;
        };
    };
    struct Case {
        const char* name;
        QString path;
        int pageCount;
        TiffExporter::Provider provider;
        const char* error;  // the cause the exporter reports
    };
    const Case cases[] = {
        {"blank path", "  \t", 1, page(8, true, 0), "no output path given"},
        {"page count 0", path, 0, page(8, true, 0), "page count must be 1 to 200000"},
        {"no provider", path, 1, TiffExporter::Provider{}, "no page provider given"},
        {"provider says no", path, 1, [](int, TiffStreamedPage&) { return false; },
         "the page source stopped at page 1"},
        {"width 0", path, 1, page(0, true, 0), "page 1: width and height must be at least 1"},
        {"no pixels at all", path, 1, page(8, false, 0), "page 1: no pixels"},
        {"storage shorter than the page", path, 1, page(8, false, 63), "page 1: no pixels"},
    };
    QString error;
    for (const auto& c : cases) {
        EXPECT_FALSE(
            TiffExporter::writeStreamingMultiPage1BitTiff(c.path, c.pageCount, c.provider, error))
            << c.name;
        EXPECT_EQ(error.toStdString(), c.error) << c.name;
    }
    EXPECT_FALSE(TiffExporter::writeMultiPage1BitTiff(path, {}, error)) << "empty list";
    EXPECT_EQ(error.toStdString(), "no pages given");
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(TiffExporter::writeStreamingMultiPage1BitTiff(path, 1, page(8, false, 64), error))
        << "storage that covers the page";
    EXPECT_TRUE(error.isEmpty());
}

TEST(TiffExporter, WholeListWritesOnePagePerEntry)
{
    const TessivoTest::GrayPage text = TessivoTest::make_text_page(300, 120, 14);
    const TessivoTest::GrayPage black = TessivoTest::make_blank_page(9, 9, 0);
    const fs::path file = TessivoTest::make_temp_dir("exporter") / "list.tif";
    const QList<TiffPageInput> pages{{text.pixels.data(), text.width, text.height, 200},
                                     {black.pixels.data(), black.width, black.height, 300}};
    QString error;
    ASSERT_TRUE(
        TiffExporter::writeMultiPage1BitTiff(QString::fromStdString(file.string()), pages, error))
        << error.toStdString();
    const auto decoded = TessivoTest::libtiff_decode_pages(file);
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[0].packed, TessivoTest::pack_black_is_one(text, 128));
    EXPECT_EQ(decoded[1].packed, TessivoTest::pack_black_is_one(black, 128));
}

}  // namespace
}  // namespace Tessivo
