#include "core/writers/pdf_writer.h"

#include "core/imaging/bit_packing.h"
#include "core/writers/internal/pdf_file_identifier.h"
#include "core/writers/internal/pdf_text_layer.h"
#include "tests/core/writers/pdf_test_files.h"
#include "tests/support/documents/output_digest.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

namespace TessivoCore::Export {
namespace {

using namespace TessivoTest;

bool write_pages(const std::filesystem::path& path, const std::vector<HeldPage>& pages,
                 const PdfExportOptions& options, std::string& error)
{
    return PdfWriter::write_streaming_1bit_pdf(
        path.string(), static_cast<int>(pages.size()),
        [&](int i, PdfStreamedPage& page) {
            fill_streamed_page(pages[static_cast<std::size_t>(i)], page);
            return true;
        },
        options, error);
}

HeldPage grey_page(int width, int height, unsigned seed, int threshold = 128)
{
    return HeldPage{make_grey_page(width, height, seed), width, height, 300, threshold, {}};
}

TEST(PdfWriterLayout, OnePageFileHasTheFixedSkeleton)
{
    const auto path = make_temp_dir("layout") / "one.pdf";
    std::string error;
    ASSERT_TRUE(write_pages(path, {grey_page(2550, 3300, 1)}, PdfExportOptions(), error)) << error;
    const std::string file = read_file_bytes(path);

    EXPECT_EQ(file.substr(0, 15), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    const PdfSkeleton skeleton = read_skeleton(file);
    ASSERT_TRUE(skeleton.valid);
    EXPECT_EQ(skeleton.size, 7);
    for (int n = 1; n < skeleton.size; ++n) {
        EXPECT_TRUE(object_text(file, skeleton, n).starts_with(std::to_string(n) + " 0 obj\n"))
            << "object " << n;
    }
    EXPECT_EQ(object_text(file, skeleton, 1),
              "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    EXPECT_EQ(object_text(file, skeleton, 2),
              "2 0 obj\n<< /Type /Pages /Kids [ 3 0 R ] /Count 1 >>\nendobj\n");
    EXPECT_EQ(object_text(file, skeleton, 3),
              "3 0 obj\n<< /Type /Page /Parent 2 0 R\n   /MediaBox [0 0 612.00 792.00]\n"
              "   /Contents 4 0 R\n   /Resources << /XObject << /Im0 5 0 R >> >>\n>>\nendobj\n");
    // The content text keeps /Length exact; its end-of-line before "endstream" is extra.
    EXPECT_EQ(object_text(file, skeleton, 4),
              "4 0 obj\n<< /Length 37 >>\nstream\nq 612.00 0 0 792.00 0 0 cm /Im0 Do Q\n"
              "\nendstream\nendobj\n");
    const std::string image = object_text(file, skeleton, 5);
    EXPECT_NE(image.find("/Filter /CCITTFaxDecode\n   /DecodeParms << /K -1 /Columns 2550 "
                         "/Rows 3300 /BlackIs1 false >>\n"),
              std::string::npos);
    const std::string info = object_text(file, skeleton, 6);
    EXPECT_NE(info.find("  /Creator (Tessivo Razizizode)\n"), std::string::npos);
    EXPECT_NE(info.find("  /Producer (Tessivo Core 1-Bit Engine \\(Orvane Labs\\))\n"),
              std::string::npos);
    EXPECT_EQ(info.find("/Title"), std::string::npos);
    EXPECT_TRUE(std::regex_search(info, std::regex("/CreationDate \\(D:\\d{14}Z\\)")));

    std::smatch id;
    ASSERT_TRUE(std::regex_search(skeleton.trailer, id,
                                  std::regex("^trailer\n<< /Size 7 /Root 1 0 R /Info 6 0 R "
                                             "/ID \\[<([0-9A-F]{32})> <([0-9A-F]{32})>\\] >>\n"
                                             "startxref\n(\\d+)\n%%EOF\n$")));
    EXPECT_EQ(id[1], id[2]);
    char expectedHalf[17];
    std::snprintf(expectedHalf, sizeof expectedHalf, "%016llX",
                  static_cast<unsigned long long>(fnv1a_64(path.string()) ^ skeleton.startxref));
    EXPECT_EQ(id[1].str().substr(0, 16), expectedHalf) << "hash over the final path";
}

TEST(PdfWriterLayout, NoInformationMeansNoInfoDictionary)
{
    const auto path = make_temp_dir("noinfo") / "bare.pdf";
    PdfExportOptions options;
    options.creator.clear();
    std::string error;
    ASSERT_TRUE(write_pages(path, {grey_page(40, 30, 2), grey_page(30, 40, 3)}, options, error));
    const std::string file = read_file_bytes(path);
    const PdfSkeleton skeleton = read_skeleton(file);
    ASSERT_TRUE(skeleton.valid);
    EXPECT_EQ(skeleton.size, 9);  // 3N + 3
    EXPECT_EQ(skeleton.trailer.find("/Info"), std::string::npos);
    EXPECT_EQ(object_text(file, skeleton, 2),
              "2 0 obj\n<< /Type /Pages /Kids [ 3 0 R 6 0 R ] /Count 2 >>\nendobj\n");
}

TEST(PdfWriterLayout, ContentStreamsAbove256BytesWithTextAreCompressed)
{
    // Finds one-word pages whose content text is exactly 256 and 257 bytes long.
    const std::string drawing = "q 612.00 0 0 792.00 0 0 cm /Im0 Do Q\n";
    std::map<std::size_t, PdfTextWord> bySize;
    for (int length = 100; length < 240; ++length) {
        const PdfTextWord word{std::string(static_cast<std::size_t>(length), 'w'), 10, 10, 1200,
                               40};
        std::string content = drawing;
        append_text_block(content, place_text_layer_words({word}, 612, 792, 300).runs);
        bySize.emplace(content.size(), word);
    }
    ASSERT_TRUE(bySize.count(256) && bySize.count(257));
    for (const std::size_t size : {256u, 257u}) {
        const auto path = make_temp_dir("boundary") / "page.pdf";
        HeldPage page = grey_page(2550, 3300, 1);
        page.words = {bySize[size]};
        std::string error;
        ASSERT_TRUE(write_pages(path, {page}, PdfExportOptions(), error)) << error;
        const std::string file = read_file_bytes(path);
        const std::string content = object_text(file, read_skeleton(file), 4);
        EXPECT_EQ(content.find("/FlateDecode") != std::string::npos, size == 257) << size;
        if (size == 256) {
            EXPECT_TRUE(content.starts_with("4 0 obj\n<< /Length 256 >>\nstream\n")) << content;
        }
        std::string report;
        EXPECT_EQ(qpdf_check(path, report), 0) << report;
    }
}

TEST(PdfWriterLayout, OraclesTellABrokenFileFromAGoodOne)
{
    const auto path = make_temp_dir("oracle") / "page.pdf";
    std::string error;
    ASSERT_TRUE(write_pages(path, {grey_page(50, 40, 1)}, PdfExportOptions(), error)) << error;
    const std::string good = read_file_bytes(path);
    std::string report;
    ASSERT_EQ(qpdf_check(path, report), 0) << report;

    EXPECT_EQ(stream_framing_faults(good, read_skeleton(good)), "");

    struct Case {
        const char* name;
        std::string from, to;
        bool qpdfSees;     // qpdf --check fails
        bool framingSees;  // our stream framing check fails
    };
    const Case cases[] = {
        {"offsets shifted by three bytes", "%PDF-1.4\n", "%PDF-1.4\n%x\n", true, false},
        {"page tree entry missing", "/Kids [ 3 0 R ]", "/Kids [ 9 0 R ]", true, false},
        // qpdf tolerates these; strict validators do not.
        {"content /Length one short", "<< /Length 34 >>", "<< /Length 33 >>", false, true},
        {"content /Length one long", "<< /Length 34 >>", "<< /Length 35 >>", false, true},
    };
    for (const auto& c : cases) {
        std::string broken = good;
        const std::size_t at = broken.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.name;
        broken.replace(at, c.from.size(), c.to);
        ASSERT_TRUE(write_file_bytes(path, broken));
        if (c.qpdfSees) {
            EXPECT_NE(qpdf_check(path, report), 0) << c.name;
        }
        if (c.framingSees) {
            EXPECT_NE(stream_framing_faults(broken, read_skeleton(broken)), "") << c.name;
        }
    }
}

TEST(PdfWriterImages, EveryModeChecksCleanAndImagesComeBackBitIdentical)
{
    struct Case {
        const char* name;
        int encoding;
        std::vector<HeldPage> pages;
        const char* filter;  // expected filter of every image
    };
    HeldPage colourOfWrongSize = grey_page(64, 48, 9);
    const Case cases[] = {
        {"Group 4, pages of odd sizes",
         PdfExportOptions::kEncodingGroup4,
         {grey_page(1, 1, 1), grey_page(13, 7, 2), grey_page(1001, 1403, 3), grey_page(8, 300, 4)},
         "/CCITTFaxDecode"},
        {"Group 4, all white and all black",
         PdfExportOptions::kEncodingGroup4,
         {grey_page(120, 80, 5, 0), grey_page(120, 80, 6, 256)},
         "/CCITTFaxDecode"},
        {"Flate, pages of odd sizes",
         PdfExportOptions::kEncodingFlate,
         {grey_page(1, 1, 1), grey_page(13, 7, 2), grey_page(1001, 1403, 3),
          grey_page(120, 80, 6, 256)},
         "/FlateDecode"},
        {"mixed-raster without a colour plane is Flate",
         PdfExportOptions::kEncodingMrc,
         {grey_page(64, 48, 7), grey_page(17, 5, 8)},
         "/FlateDecode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = make_temp_dir("modes") / "pages.pdf";
        PdfExportOptions options;
        options.encoding = c.encoding;
        std::string error;
        ASSERT_TRUE(write_pages(path, c.pages, options, error)) << error;

        std::string report;
        EXPECT_EQ(qpdf_check(path, report), 0) << report;
        const std::string file = read_file_bytes(path);
        const PdfSkeleton skeleton = read_skeleton(file);
        ASSERT_TRUE(skeleton.valid);
        EXPECT_EQ(stream_framing_faults(file, skeleton), "");
        const std::vector<PbmImage> images = extract_images(path);
        ASSERT_EQ(images.size(), c.pages.size());
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            const HeldPage& page = c.pages[i];
            EXPECT_NE(object_text(file, skeleton, 3 * static_cast<int>(i) + 5).find(c.filter),
                      std::string::npos)
                << "page " << i;
            EXPECT_EQ(images[i].width, page.width);
            EXPECT_EQ(images[i].height, page.height);
            EXPECT_TRUE(images[i].rows ==
                        threshold_to_pbm_rows(page.pixels, page.width, page.height, page.threshold))
                << "page " << i << " differs from the thresholded page";
        }
    }
}

// A page handed over packed gives the file its byte page gives, in every coding, whatever
// padding its rows carry and whatever the record's own size fields say.
TEST(PdfWriterImages, PackedPagesWriteTheFilesOfTheirBytePages)
{
    struct Case {
        const char* name;
        int encoding;
        int width;
        int height;
        int threshold;
        int paddingBytes;
        bool colour;
    };
    const Case cases[] = {
        {"Group 4", PdfExportOptions::kEncodingGroup4, 1001, 203, 128, 0, false},
        {"Group 4, padded rows", PdfExportOptions::kEncodingGroup4, 13, 7, 128, 2, false},
        {"Flate, threshold 90", PdfExportOptions::kEncodingFlate, 333, 120, 90, 0, false},
        {"Flate, padded rows", PdfExportOptions::kEncodingFlate, 17, 5, 128, 3, false},
        {"mixed raster", PdfExportOptions::kEncodingMrc, 301, 150, 128, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = make_grey_page(c.width, c.height, 11);
        std::vector<std::uint8_t> rgb;
        if (c.colour)
            for (std::size_t i = 0; i < bytes.size(); ++i)
                rgb.insert(rgb.end(),
                           {bytes[i], std::uint8_t(i % 251), std::uint8_t(255 - bytes[i])});
        const BitonalPage tight =
            pack_bitonal_page(bytes.data(), c.width, c.height, c.threshold, 0);
        BitonalPage packed = tight;
        packed.stride = tight.stride + c.paddingBytes;
        packed.rows.assign(std::size_t(packed.stride) * std::size_t(c.height), 0x5A);
        for (int y = 0; y < c.height; ++y) std::copy_n(tight.row(y), tight.stride, packed.row(y));

        PdfExportOptions options;
        options.encoding = c.encoding;
        options.pdfA = c.colour;
        const auto folder = make_temp_dir("packed");
        const auto write = [&](const std::filesystem::path& path, bool givePacked) {
            std::string error;
            EXPECT_TRUE(PdfWriter::write_streaming_1bit_pdf(
                path.string(), 1,
                [&](int, PdfStreamedPage& page) {
                    if (givePacked) {
                        page.packed = packed;
                        page.width = 5;  // not read beside a packed page
                        page.threshold = 7;
                    } else {
                        page.pixels = bytes.data();
                        page.width = c.width;
                        page.height = c.height;
                        page.threshold = c.threshold;
                    }
                    page.dpi = 200;
                    page.rgb = rgb;
                    return true;
                },
                options, error))
                << error;
        };
        write(folder / "bytes.pdf", false);
        write(folder / "packed.pdf", true);
        const std::string digest = normalised_output_digest(folder / "bytes.pdf");
        ASSERT_FALSE(digest.empty());
        EXPECT_EQ(normalised_output_digest(folder / "packed.pdf"), digest);
    }

    BitonalPage shortRows = pack_bitonal_page(make_grey_page(40, 10, 2).data(), 40, 10, 128, 0);
    shortRows.rows.pop_back();
    std::string error;
    EXPECT_FALSE(PdfWriter::write_streaming_1bit_pdf((make_temp_dir("short") / "page.pdf").string(),
                                                     1,
                                                     [&](int, PdfStreamedPage& page) {
                                                         page.packed = shortRows;
                                                         return true;
                                                     },
                                                     PdfExportOptions(), error));
    EXPECT_EQ(error, "page 1: no pixels");
}

TEST(PdfWriterImages, PlaneFromStorageAndResolutionClamping)
{
    struct Case {
        const char* name;
        int dpi;
        const char* mediaBox;
    };
    const Case cases[] = {
        {"dpi 0 is 300", 0, "[0 0 24.00 12.00]"},
        {"dpi 20 is 36", 20, "[0 0 200.00 100.00]"},
        {"dpi 20000 is 9600", 20000, "[0 0 0.75 0.38]"},
        {"dpi 200", 200, "[0 0 36.00 18.00]"},
    };
    const std::vector<std::uint8_t> plane = make_grey_page(100, 50, 4);
    for (const auto& c : cases) {
        const auto path = make_temp_dir("dpi") / "page.pdf";
        int calls = 0;
        std::string error;
        ASSERT_TRUE(PdfWriter::write_streaming_1bit_pdf(
            path.string(), 1,
            [&](int i, PdfStreamedPage& page) {
                EXPECT_EQ(i, calls++);
                EXPECT_TRUE(page.storage.empty() && page.pixels == nullptr && page.dpi == 300 &&
                            page.threshold == 128 && page.words.empty());
                page.storage = plane;
                page.width = 100;
                page.height = 50;
                page.dpi = c.dpi;
                return true;
            },
            PdfExportOptions(), error))
            << c.name << ": " << error;
        EXPECT_EQ(calls, 1);
        EXPECT_NE(read_file_bytes(path).find(std::string("/MediaBox ") + c.mediaBox),
                  std::string::npos)
            << c.name;
        ASSERT_EQ(extract_images(path).at(0).rows, threshold_to_pbm_rows(plane, 100, 50, 128));
    }
}

TEST(PdfWriterFailures, RefusedRunsLeaveNoNewFileAndKeepTheEarlierOne)
{
    const std::vector<std::uint8_t> plane = make_grey_page(64, 64, 5);
    const auto good = [&](int, PdfStreamedPage& page) {
        page.pixels = plane.data();
        page.width = 64;
        page.height = 64;
        return true;
    };
    PdfExportOptions emptyAttachment;
    emptyAttachment.attachments.push_back(
        PdfEmbeddedAttachment{"a.jpg", "image/jpeg", "", "Source", {}, ""});
    PdfExportOptions attachmentStops;
    attachmentStops.attachmentCount = 3;
    attachmentStops.attachmentProvider = [](int k, PdfEmbeddedAttachment& a) {
        a.data = {1, 2, 3};
        return k < 1;
    };
    struct Case {
        const char* name;
        int pageCount;
        PdfWriter::PageProvider provider;
        PdfExportOptions options;
        const char* message;  // part of the error text
    };
    const Case cases[] = {
        {"provider stops at the third page",
         5,
         [&](int i, PdfStreamedPage& page) { return i < 2 && good(i, page); },
         {},
         "page 3"},
        {"page count 0", 0, good, {}, "page count"},
        {"page count 200001", 200001, good, {}, "page count"},
        {"no provider", 1, nullptr, {}, "provider"},
        {"page of 16385 x 16385 pixels",
         2,
         [&](int, PdfStreamedPage& page) {
             page.pixels = plane.data();  // never read: the size is refused first
             page.width = 16385;
             page.height = 16385;
             return true;
         },
         {},
         "268435456"},
        {"page whose pixel count overflows 32 bits",
         1,
         [&](int, PdfStreamedPage& page) {
             page.pixels = plane.data();
             page.width = 65536;
             page.height = 65536;
             return true;
         },
         {},
         "268435456"},
        {"page without a size", 1, [](int, PdfStreamedPage&) { return true; }, {}, "width"},
        {"no pixels and storage too small",
         1,
         [](int, PdfStreamedPage& page) {
             page.width = 10;
             page.height = 10;
             page.storage.assign(99, 0);
             return true;
         },
         {},
         "no pixels"},
        {"attachment without data", 1, good, emptyAttachment, "attachment 1 has no data"},
        {"attachment provider stops at the second", 1, good, attachmentStops, "attachment 2"},
    };
    for (const bool earlierFile : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (earlierFile ? ", earlier file" : ", no file"));
            const auto folder = make_temp_dir("fail");
            const auto path = folder / "out.pdf";
            if (earlierFile) {
                ASSERT_TRUE(write_file_bytes(path, "earlier"));
            }
            std::string error;
            EXPECT_FALSE(PdfWriter::write_streaming_1bit_pdf(path.string(), c.pageCount, c.provider,
                                                             c.options, error));
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            EXPECT_EQ(folder_listing(folder), earlierFile ? std::vector<std::string>{"out.pdf"}
                                                          : std::vector<std::string>{});
            if (earlierFile) {
                EXPECT_EQ(read_file_bytes(path), "earlier");
            }
        }
    }
}

TEST(PdfWriterFailures, MissingFolderAndEmptyPathAreReported)
{
    const auto folder = make_temp_dir("nofolder");
    std::string error;
    const auto page = [](int, PdfStreamedPage& p) { return true; };
    EXPECT_FALSE(PdfWriter::write_streaming_1bit_pdf((folder / "absent" / "x.pdf").string(), 1,
                                                     page, PdfExportOptions(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(PdfWriter::write_streaming_1bit_pdf("", 1, page, PdfExportOptions(), error));
    EXPECT_FALSE(error.empty());
}

TEST(PdfWriterFailures, SuccessReplacesTheEarlierFile)
{
    const auto folder = make_temp_dir("replace");
    const auto path = folder / "out.pdf";
    ASSERT_TRUE(write_file_bytes(path, "earlier"));
    std::string error;
    ASSERT_TRUE(write_pages(path, {grey_page(16, 16, 1)}, PdfExportOptions(), error)) << error;
    EXPECT_TRUE(read_file_bytes(path).starts_with("%PDF-1.4\n"));
    EXPECT_EQ(folder_listing(folder), std::vector<std::string>{"out.pdf"});
}

TEST(PdfWriterMultipage, WholeListFrontChecksThenStreamsTheList)
{
    const std::vector<std::uint8_t> a = make_grey_page(30, 20, 1);
    const std::vector<std::uint8_t> b = make_grey_page(20, 30, 2);
    const PdfPageInput pageA{a.data(), 30, 20, 300, 128, {{"one", 1, 1, 10, 10}}, {}};
    const PdfPageInput pageB{b.data(), 20, 30, 150, 100, {}, {}};
    const auto folder = make_temp_dir("list");
    struct Case {
        const char* name;
        std::string path;
        std::vector<PdfPageInput> pages;
    };
    PdfPageInput nullPixels = pageB;
    nullPixels.pixels = nullptr;
    PdfPageInput noHeight = pageB;
    noHeight.height = 0;
    const Case refused[] = {
        {"empty path", "", {pageA}},
        {"empty list", (folder / "x.pdf").string(), {}},
        {"null pixels", (folder / "x.pdf").string(), {pageA, nullPixels}},
        {"no height", (folder / "x.pdf").string(), {noHeight}},
    };
    for (const auto& c : refused) {
        std::string error;
        EXPECT_FALSE(
            PdfWriter::write_multipage_1bit_pdf(c.path, c.pages, PdfExportOptions(), error))
            << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    EXPECT_TRUE(folder_listing(folder).empty());

    PdfStreamedPage copied;
    EXPECT_TRUE(PdfWriter::provide_input_page({pageA, pageB}, 1, copied));
    EXPECT_EQ(copied.pixels, b.data());
    EXPECT_EQ(copied.dpi, 150);
    EXPECT_EQ(copied.threshold, 100);
    EXPECT_TRUE(copied.storage.empty());

    const auto path = folder / "list.pdf";
    std::string error;
    ASSERT_TRUE(PdfWriter::write_multipage_1bit_pdf(path.string(), {pageA, pageB},
                                                    PdfExportOptions(), error))
        << error;
    const std::vector<PbmImage> images = extract_images(path);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].rows, threshold_to_pbm_rows(b, 20, 30, 100));
}

}  // namespace
}  // namespace TessivoCore::Export
