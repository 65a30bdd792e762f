#include "core/writers/internal/tiff_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/imaging/bit_packing.h"
#include "core/writers/internal/ccitt_g4_encoder.h"
#include "tests/core/writers/libtiff_oracle.h"
#include "tests/core/writers/test_pages.h"
#include "tests/core/writers/tiff_directories.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

namespace TessivoCore::Export {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using TessivoTest::GrayPage;

using TessivoTest::entry_value;
using TessivoTest::IfdEntry;
using TessivoTest::read_le;
using TessivoTest::read_tiff_directories;

std::vector<fs::path> folder_entries(const fs::path& folder)
{
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    return entries;
}

struct SourcePage {
    GrayPage page;
    int dpi;
    int threshold;
    int writtenDpi;
};

// Hands out the pages, alternating between the caller-owned pointer and owned storage.
TiffPageProvider provider_of(const std::vector<SourcePage>& pages)
{
    return [&pages](int i, TiffStreamedPage& record) {
        const SourcePage& source = pages.at(std::size_t(i));
        if (i % 2 == 0)
            record.pixels = source.page.pixels.data();
        else
            record.storage = source.page.pixels;
        record.width = source.page.width;
        record.height = source.page.height;
        record.dpi = source.dpi;
        record.threshold = source.threshold;
        return true;
    };
}

TEST(TiffWriter, OneWhiteRowIsTheSmallestFile)
{
    const fs::path file = TessivoTest::make_temp_dir("tiff") / "one.tif";
    const std::vector<SourcePage> pages{{TessivoTest::make_blank_page(5, 1, 255), 300, 128, 300}};
    std::string error;
    ASSERT_TRUE(write_streaming_1bit_tiff(file.string(), 1, provider_of(pages), error)) << error;

    const std::string bytes = TessivoTest::read_file_bytes(file);
    ASSERT_EQ(bytes.size(), 214u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("II*\0\x1c\0\0\0", 8)) << "first directory at 28";
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x80\x08\x00\x80", 4)) << "strip at 8";
    EXPECT_EQ(bytes.substr(12, 16), std::string("\x2c\x01\0\0\x01\0\0\0\x2c\x01\0\0\x01\0\0\0", 16))
        << "XResolution at 12, YResolution at 20: 300/1";
    const auto directories = read_tiff_directories(bytes);
    ASSERT_EQ(directories.size(), 1u);
    const std::vector<IfdEntry> expected{
        {254, 4, 1, 2},           // NewSubfileType: page of a multi-page image
        {256, 4, 1, 5},           // ImageWidth
        {257, 4, 1, 1},           // ImageLength
        {258, 3, 1, 1},           // BitsPerSample
        {259, 3, 1, 4},           // Compression: T.6
        {262, 3, 1, 0},           // Photometric: WhiteIsZero
        {266, 3, 1, 1},           // FillOrder
        {273, 4, 1, 8},           // StripOffsets
        {277, 3, 1, 1},           // SamplesPerPixel
        {278, 4, 1, 1},           // RowsPerStrip
        {279, 4, 1, 4},           // StripByteCounts
        {282, 5, 1, 12},          // XResolution
        {283, 5, 1, 20},          // YResolution
        {296, 3, 1, 2},           // ResolutionUnit: inch
        {297, 3, 2, 0x00010000},  // PageNumber 0 of 1
    };
    EXPECT_EQ(directories[0].entries, expected);
    EXPECT_EQ(bytes.substr(210), std::string(4, '\0')) << "last link is 0";
}

TEST(TiffWriter, PagesRoundTripAndReadWithLibtiffTools)
{
    ASSERT_TRUE(TessivoTest::program_available("tiffinfo"));
    ASSERT_TRUE(TessivoTest::program_available("tiffdump"));
    const fs::path folder = TessivoTest::make_temp_dir("tiff");
    const fs::path file = folder / "document.tif";
    const std::vector<SourcePage> pages{
        {TessivoTest::make_text_page(850, 1100, 20), 0, 128, 300},
        {TessivoTest::make_noise_page(333, 41, 30, 4), 30, 128, 72},   // odd-length strip
        {TessivoTest::make_blank_page(64, 64, 150), 5000, 200, 2400},  // grey below 200: black
        {TessivoTest::make_run_ladder_page(2501, 90, 2600, 37), 200, 1, 200},
    };
    const int count = int(pages.size());
    std::string error;
    ASSERT_TRUE(write_streaming_1bit_tiff(file.string(), count, provider_of(pages), error))
        << error;

    const auto decoded = TessivoTest::libtiff_decode_pages(file);
    ASSERT_EQ(decoded.size(), pages.size());
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(decoded[i].ok) << "page " << i;
        EXPECT_EQ(decoded[i].width, pages[i].page.width) << "page " << i;
        EXPECT_EQ(decoded[i].packed,
                  TessivoTest::pack_black_is_one(pages[i].page, pages[i].threshold))
            << "page " << i << " round-trips bit-exact";
    }

    const std::string bytes = TessivoTest::read_file_bytes(file);
    const auto directories = read_tiff_directories(bytes);
    ASSERT_EQ(directories.size(), pages.size());
    for (int i = 0; i < count; ++i) {
        const auto& d = directories[i];
        EXPECT_EQ(d.offset % 2, 0u) << "page " << i;
        EXPECT_EQ(entry_value(d, 273) % 2, 0u) << "strip of page " << i << " at an even offset";
        EXPECT_EQ(entry_value(d, 297), std::uint32_t(i) | std::uint32_t(count) << 16);
        EXPECT_EQ(read_le(bytes, entry_value(d, 282), 4), std::uint32_t(pages[i].writtenDpi))
            << "dpi " << pages[i].dpi;
    }

    const auto info = TessivoTest::run_command({"tiffinfo", "-D", file.string()});
    EXPECT_EQ(info.exit_code, 0) << info.errors;
    EXPECT_EQ(info.errors, "") << "tiffinfo decodes every page without complaint";
    EXPECT_NE(info.output.find("Page Number: 3-4"), std::string::npos) << info.output;

    // tiffdump lists each directory's tags in file order.
    const auto dump = TessivoTest::run_command({"tiffdump", file.string()});
    ASSERT_EQ(dump.exit_code, 0) << dump.errors;
    const std::regex tagLine(R"(^\S.* \((\d+)\) \w+ \(\d+\) \d+<(.*)>\s*$)");
    std::istringstream lines(dump.output);
    std::vector<std::vector<int>> tags;
    std::vector<std::string> pageNumbers;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (line.rfind("Directory ", 0) == 0)
            tags.emplace_back();
        else if (std::regex_match(line, m, tagLine) && !tags.empty()) {
            tags.back().push_back(std::stoi(m[1]));
            if (m[1] == "297") pageNumbers.push_back(m[2]);
        }
    }
    const std::vector<int> order{254, 256, 257, 258, 259, 262, 266, 273,
                                 277, 278, 279, 282, 283, 296, 297};
    ASSERT_EQ(tags.size(), pages.size()) << dump.output;
    for (const auto& pageTags : tags) EXPECT_EQ(pageTags, order);
    EXPECT_EQ(pageNumbers, (std::vector<std::string>{"0 4", "1 4", "2 4", "3 4"}));
}

// Pages handed over packed give the file their byte pages give, the record's own size
// fields unread; a packed page with too few rows is refused.
TEST(TiffWriter, PackedPagesWriteTheFileOfTheirBytePages)
{
    const std::vector<SourcePage> pages = {
        {TessivoTest::make_text_page(1001, 300, 17), 300, 128, 300},
        {TessivoTest::make_noise_page(13, 60, 50, 2), 200, 90, 200},
        {TessivoTest::make_run_ladder_page(6000, 20, 2700, 13), 150, 128, 150},
    };
    const fs::path folder = TessivoTest::make_temp_dir("packed");
    std::string error;
    ASSERT_TRUE(write_streaming_1bit_tiff((folder / "bytes.tif").string(), int(pages.size()),
                                          provider_of(pages), error))
        << error;
    ASSERT_TRUE(write_streaming_1bit_tiff((folder / "packed.tif").string(), int(pages.size()),
                                          [&pages](int i, TiffStreamedPage& record) {
                                              const SourcePage& source = pages.at(std::size_t(i));
                                              record.packed = pack_bitonal_page(
                                                  source.page.pixels.data(), source.page.width,
                                                  source.page.height, source.threshold, 0);
                                              record.width = 3;  // not read beside a packed page
                                              record.dpi = source.dpi;
                                              return true;
                                          },
                                          error))
        << error;
    const std::string expected = TessivoTest::read_file_bytes(folder / "bytes.tif");
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(TessivoTest::read_file_bytes(folder / "packed.tif") == expected);

    EXPECT_FALSE(write_streaming_1bit_tiff((folder / "short.tif").string(), 1,
                                           [&pages](int, TiffStreamedPage& record) {
                                               record.packed = pack_bitonal_page(
                                                   pages[1].page.pixels.data(), 13, 60, 128, 0);
                                               record.packed.rows.pop_back();
                                               return true;
                                           },
                                           error));
    EXPECT_EQ(error, "page 1: no pixels");
    EXPECT_FALSE(fs::exists(folder / "short.tif"));
}

TEST(TiffWriter, PageNumbersAbove65535AreWrittenAs65535)
{
    const fs::path file = TessivoTest::make_temp_dir("tiff") / "long.tif";
    const Bytes row(3, 255);
    const int count = 70000;
    std::string error;
    ASSERT_TRUE(write_streaming_1bit_tiff(
        file.string(), count,
        [&](int, TiffStreamedPage& page) {
            page.pixels = row.data();
            page.width = 3;
            page.height = 1;
            return true;
        },
        error))
        << error;
    const auto directories = read_tiff_directories(TessivoTest::read_file_bytes(file));
    ASSERT_EQ(directories.size(), std::size_t(count));
    for (int i : {0, 65534, 65535, 69999})
        EXPECT_EQ(entry_value(directories[i], 297),
                  std::uint32_t(std::min(i, 65535)) | 65535u << 16)
            << "page " << i;
}

TEST(TiffWriter, FailuresLeaveTheEarlierFileAndNoPartialFile)
{
    const GrayPage page = TessivoTest::make_text_page(400, 300, 16);
    auto fine = [&](int, TiffStreamedPage& record) {
        record.pixels = page.pixels.data();
        record.width = page.width;
        record.height = page.height;
        return true;
    };
    // Claims a size far beyond its pixels: the writer must refuse it before reading.
    auto claiming = [&](int width, int height) {
        return TiffPageProvider([&page, width, height](int, TiffStreamedPage& r) {
            r.pixels = page.pixels.data();
            r.width = width;
            r.height = height;
            return true;
        });
    };
    // The first strip starts at 8; a ceiling that leaves room for exactly its directory.
    const std::uint64_t oneStripCeiling =
        8 + encode_ccitt_g4(page.pixels.data(), page.width, page.height, 128).size() + 512;
    struct Case {
        const char* name;
        int pageCount;
        TiffPageProvider provider;
        std::uint64_t maxOffset;
        const char* error;  // the cause reported
    };
    const Case cases[] = {
        {"provider stops at the third page", 5,
         [&](int i, TiffStreamedPage& r) { return i < 2 && fine(i, r); }, kMaxTiffOffset,
         "the page source stopped at page 3"},
        {"page count 0", 0, fine, kMaxTiffOffset, "page count must be 1 to 200000"},
        {"page count 200001", kMaxTiffPages + 1, fine, kMaxTiffOffset,
         "page count must be 1 to 200000"},
        {"empty provider", 1, TiffPageProvider{}, kMaxTiffOffset, "no page provider given"},
        {"width left at 0", 2,
         [&](int i, TiffStreamedPage& r) { return fine(i, r) && (i == 0 || (r.width = 0, true)); },
         kMaxTiffOffset, "page 2: width and height must be at least 1"},
        {"16384 x 16385 pixels", 1, claiming(16384, 16385), kMaxTiffOffset,
         "page 1: more than 268435456 pixels"},
        {"65536 x 65537 pixels wraps 32 bits", 1, claiming(65536, 65537), kMaxTiffOffset,
         "page 1: more than 268435456 pixels"},
        {"storage smaller than the page", 1,
         [&](int, TiffStreamedPage& r) {
             r.storage.assign(page.pixels.begin(), page.pixels.end() - 1);
             r.width = page.width;
             r.height = page.height;
             return true;
         },
         kMaxTiffOffset, "page 1: no pixels"},
        {"provider throws", 3,
         [&](int i, TiffStreamedPage& r) {
             if (i == 1) throw std::runtime_error("scanner gone");
             return fine(i, r);
         },
         kMaxTiffOffset, ": scanner gone"},
        {"second strip would pass the offset ceiling", 2, fine, oneStripCeiling,
         "the file is too large for the 32-bit offsets of a TIFF"},
    };
    const fs::path folder = TessivoTest::make_temp_dir("tiff");
    const fs::path file = folder / "kept.tif";
    std::string error;
    for (const auto& c : cases) {
        ASSERT_TRUE(TessivoTest::write_file_bytes(file, "earlier document"));
        EXPECT_FALSE(
            write_streaming_1bit_tiff(file.string(), c.pageCount, c.provider, c.maxOffset, error))
            << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(TessivoTest::read_file_bytes(file), "earlier document") << c.name;
        EXPECT_EQ(folder_entries(folder), std::vector<fs::path>{file}) << c.name;
    }
    EXPECT_FALSE(write_streaming_1bit_tiff("", 1, fine, error)) << "empty path";
    EXPECT_EQ(error, "no output path given");
    const std::string missing = (folder / "missing" / "x.tif").string();
    EXPECT_FALSE(write_streaming_1bit_tiff(missing, 1, fine, error));
    EXPECT_EQ(error, "cannot create '" + missing + "': No such file or directory");
    EXPECT_EQ(folder_entries(folder), std::vector<fs::path>{file});
    EXPECT_TRUE(write_streaming_1bit_tiff(file.string(), 1, fine, oneStripCeiling, error))
        << "a page that ends right at the ceiling: " << error;
    EXPECT_TRUE(error.empty());
}

}  // namespace
}  // namespace TessivoCore::Export
