#include "core/writers/internal/pdf_archive_objects.h"

#include "core/writers/internal/jpeg_encoder.h"
#include "core/writers/internal/pdf_xmp_packet.h"
#include "core/writers/internal/sha256.h"
#include "core/writers/pdf_writer.h"
#include "tests/core/writers/pdf_test_files.h"
#include "tests/core/writers/pdfa_preflight.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace TessivoCore::Export {
namespace {

using namespace TessivoTest;

std::vector<std::uint8_t> bytes_of(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> small_jpeg(int seed)
{
    std::vector<std::uint8_t> rgb(40 * 30 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(seed) * 31);
    return encode_jpeg(rgb.data(), 40, 30, 75);
}

std::vector<std::uint8_t> noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> data(size);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    return data;
}

bool write_archive(const std::filesystem::path& path, const PdfExportOptions& options,
                   std::string& error, int pages = 1)
{
    const std::vector<std::uint8_t> plane = make_grey_page(120, 90, 3);
    return PdfWriter::write_streaming_1bit_pdf(
        path.string(), pages,
        [&](int, PdfStreamedPage& page) {
            page.pixels = plane.data();
            page.width = 120;
            page.height = 90;
            return true;
        },
        options, error);
}

std::string xmp_of(const std::string& file)
{
    const std::size_t begin = file.find("<?xpacket begin=");
    const std::size_t end = file.find("<?xpacket end=\"w\"?>");
    if (begin == std::string::npos || end == std::string::npos) return {};
    return file.substr(begin, end + 19 - begin);
}

int xmllint_ok(const std::string& packet, std::string& messages)
{
    const auto path = make_temp_dir("xmp") / "packet.xml";
    EXPECT_TRUE(write_file_bytes(path, packet));
    const CommandResult result = run_command({"xmllint", "--noout", path.string()});
    messages = result.errors;
    return result.exit_code;
}

TEST(PdfNameEscape, EscapesDelimitersAndBytesOutsidePrintableAscii)
{
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"image/jpeg", "image#2Fjpeg"},
        {"Source", "Source"},
        {"", "application#2Foctet-stream"},
        {"a b#(c)%<>[]{}", "a#20b#23#28c#29#25#3C#3E#5B#5D#7B#7D"},
        {"\xC3\xA9\x7F", "#C3#A9#7F"},
    };
    for (const auto& c : cases) EXPECT_EQ(pdf_name_escape(c.input), c.expected) << c.input;
}

TEST(XmpPacket, CarriesTheIdentificationAndTheSameValuesAsInfo)
{
    const PdfTimestamp stamp = format_pdf_dates(1234567890);
    PdfExportOptions options;
    options.title = "A & B <copy>";
    options.author = "Zo\xC3\xAB M\xC3\xBCller";
    options.keywords = "k1, k2";
    const std::string packet = build_xmp_packet(options, kPdfProducer, stamp, false);
    EXPECT_TRUE(
        packet.starts_with("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"));
    EXPECT_TRUE(packet.ends_with("</x:xmpmeta>\n<?xpacket end=\"w\"?>"));
    for (const char* line :
         {"   <pdfaid:part>2</pdfaid:part>\n", "   <pdfaid:conformance>B</pdfaid:conformance>\n",
          "   <xmp:CreatorTool>Tessivo Razizizode</xmp:CreatorTool>\n",
          "   <xmp:CreateDate>2009-02-13T23:31:30Z</xmp:CreateDate>\n",
          "   <pdf:Producer>Tessivo Core 1-Bit Engine (Orvane Labs)</pdf:Producer>\n",
          "   <pdf:Keywords>k1, k2</pdf:Keywords>\n",
          "<rdf:li xml:lang=\"x-default\">A &amp; B &lt;copy&gt;</rdf:li>",
          "<dc:creator><rdf:Seq><rdf:li>Zo\xC3\xAB M\xC3\xBCller</rdf:li></rdf:Seq></dc:creator>"})
        EXPECT_NE(packet.find(line), std::string::npos) << line;
    EXPECT_EQ(packet.find("dc:description"), std::string::npos);
    std::string messages;
    // The oracle first refuses the same packet cut before its last closing tag.
    EXPECT_NE(xmllint_ok(packet.substr(0, packet.rfind("</x:xmpmeta>")), messages), 0);
    EXPECT_EQ(xmllint_ok(packet, messages), 0) << messages;
    EXPECT_NE(build_xmp_packet(options, kPdfProducer, stamp, true).find("<pdfaid:part>3<"),
              std::string::npos);
}

// A title or creator that escapes to nothing takes the default in both places, so a
// validator comparing Info with XMP finds the same value.
TEST(XmpPacket, EmptyAfterEscapingFallsBackLikeTheInfoDictionary)
{
    const PdfTimestamp stamp = format_pdf_dates(0);
    PdfExportOptions options;
    options.title = "\x01\x02";
    options.creator = "\x7F";
    const std::string packet = build_xmp_packet(options, kPdfProducer, stamp, false);
    const std::string info = compose_info_dictionary(7, options, true, stamp);
    EXPECT_NE(packet.find(">Scanned Document</rdf:li>"), std::string::npos);
    EXPECT_NE(info.find("/Title (Scanned Document)"), std::string::npos);
    EXPECT_NE(packet.find("<xmp:CreatorTool>Tessivo Razizizode<"), std::string::npos);
    EXPECT_NE(info.find("/Creator (Tessivo Razizizode)"), std::string::npos);
}

TEST(AttachmentNames, NameTreeSortedAsWrittenAndDuplicatesMadeDistinct)
{
    std::set<std::string> used;
    const auto name_of = [&](const std::string& given, int index) {
        PdfEmbeddedAttachment attachment;
        attachment.fileName = given;
        attachment.data = {1};
        return prepare_attachment(attachment, index, used).fileName;
    };
    EXPECT_EQ(name_of("", 0), "page_001_original.jpg");
    EXPECT_EQ(name_of("scan.jpg", 1), "scan.jpg");
    EXPECT_EQ(name_of("scan.jpg", 2), "scan (2).jpg");
    EXPECT_EQ(name_of("scan\x01.jpg", 3), "scan\x01 (3).jpg");  // writes as (scan.jpg)
    EXPECT_EQ(name_of("page_001_original.jpg", 4), "page_001_original (2).jpg");

    // Byte order of the strings as written: upper case before lower case, "10" before "2",
    // and a UTF-16 name (FE FF ...) after every ASCII one.
    const std::string tree = compose_name_tree(9, {{"b.jpg", 11},
                                                   {"\xC3\xA9.jpg", 13},
                                                   {"a.jpg", 15},
                                                   {"Z.jpg", 17},
                                                   {"page_10.jpg", 19},
                                                   {"page_2.jpg", 21}});
    EXPECT_EQ(tree,
              "9 0 obj\n<< /EmbeddedFiles << /Names [ (Z.jpg) 17 0 R (a.jpg) 15 0 R "
              "(b.jpg) 11 0 R (page_10.jpg) 19 0 R (page_2.jpg) 21 0 R "
              "<FEFF00E9002E006A00700067> 13 0 R ] >> >>\nendobj\n");
}

TEST(PdfArchiveFile, PdfA2bHasInfoMetadataAndTheGreyOutputIntent)
{
    const auto path = make_temp_dir("pdfa2") / "archive.pdf";
    PdfExportOptions options;
    options.pdfA = true;
    std::string error;
    ASSERT_TRUE(write_archive(path, options, error)) << error;
    const std::string file = read_file_bytes(path);
    EXPECT_TRUE(file.starts_with("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"));
    for (const char* text :
         {"/Metadata 7 0 R /OutputIntents [ 9 0 R ]", "/Title (Scanned Document)",
          "/Creator (Tessivo Razizizode)",
          "/Producer (Tessivo Core 1-Bit Engine \\(Orvane Labs\\))",
          "/Type /Metadata /Subtype /XML", "<< /N 1 /Alternate /DeviceGray /Filter /FlateDecode",
          "/S /GTS_PDFA1\n   /OutputConditionIdentifier (sGray)\n", "/DestOutputProfile 8 0 R >>",
          "<pdfaid:part>2</pdfaid:part>"})
        EXPECT_NE(file.find(text), std::string::npos) << text;
    EXPECT_EQ(file.find("/EmbeddedFiles"), std::string::npos);
    std::string messages;
    EXPECT_EQ(xmllint_ok(xmp_of(file), messages), 0) << messages;
    EXPECT_EQ(qpdf_check(path, messages), 0) << messages;
}

struct ArchiveFixture {
    std::filesystem::path folder;
    std::filesystem::path path;
    std::vector<PdfEmbeddedAttachment> given;
};

// Three originals: a JPEG stored as it is, a compressible text stored Flate-coded, and
// incompressible bytes with no name, type or relationship (all defaults).
ArchiveFixture write_three_attachments()
{
    ArchiveFixture fixture;
    fixture.folder = make_temp_dir("pdfa3");
    fixture.path = fixture.folder / "archive.pdf";
    std::string text;
    for (int i = 0; i < 400; ++i) text += "line of the original text file\n";
    fixture.given = {
        {"scan b.jpg", "image/jpeg", "", "Source", small_jpeg(1), ""},
        {"notes.txt", "text/plain", "Operator notes", "Supplement", bytes_of(text), ""},
        {"", "", "", "", noise(3000, 9), ""},
    };
    PdfExportOptions options;
    options.attachments = fixture.given;
    std::string error;
    EXPECT_TRUE(write_archive(fixture.path, options, error, 2)) << error;
    return fixture;
}

TEST(PdfArchiveFile, PdfA3bAttachmentsComeBackByteForByte)
{
    const ArchiveFixture fixture = write_three_attachments();
    const std::string file = read_file_bytes(fixture.path);
    // 2 pages: 3..8; Info 9, Metadata 10, ICC 11, OutputIntent 12, names 13, pairs 14..19.
    EXPECT_NE(file.find("/Names 13 0 R /AF [ 14 0 R 16 0 R 18 0 R ]"), std::string::npos);
    EXPECT_NE(file.find("<pdfaid:part>3</pdfaid:part>"), std::string::npos);
    EXPECT_NE(file.find("/Subtype /image#2Fjpeg\n   /Params << /Size " +
                        std::to_string(fixture.given[0].data.size()) + " /ModDate (D:"),
              std::string::npos);
    EXPECT_NE(file.find("/Subtype /text#2Fplain\n"), std::string::npos);
    EXPECT_NE(file.find("/Subtype /application#2Foctet-stream\n"), std::string::npos);
    EXPECT_NE(file.find("/AFRelationship /Supplement\n"), std::string::npos);
    EXPECT_NE(file.find("/Names [ (notes.txt) 16 0 R (page_003_original.jpg) 18 0 R "
                        "(scan b.jpg) 14 0 R ]"),
              std::string::npos);
    std::string messages;
    EXPECT_EQ(qpdf_check(fixture.path, messages), 0) << messages;
    EXPECT_EQ(xmllint_ok(xmp_of(file), messages), 0) << messages;

    const std::map<std::string, const PdfEmbeddedAttachment*> expected = {
        {"scan b.jpg", &fixture.given[0]},
        {"notes.txt", &fixture.given[1]},
        {"page_003_original.jpg", &fixture.given[2]}};
    const std::map<std::string, std::string> descriptions = {
        {"scan b.jpg", "/Desc (Unaltered original scan \\(SHA-256: "},
        {"notes.txt", "/Desc (Operator notes \\(SHA-256: "},
        {"page_003_original.jpg", "/Desc (Unaltered original scan \\(SHA-256: "}};
    const auto saved = fixture.folder / "saved";
    std::filesystem::create_directory(saved);
    const CommandResult save =
        run_command({"pdfdetach", "-saveall", "-o", saved.string(), fixture.path.string()});
    ASSERT_EQ(save.exit_code, 0) << save.errors;
    const CommandResult list = run_command({"pdfdetach", "-list", fixture.path.string()});
    ASSERT_EQ(list.exit_code, 0) << list.errors;
    EXPECT_NE(list.output.find("3 embedded files"), std::string::npos) << list.output;
    for (const auto& [name, attachment] : expected) {
        SCOPED_TRACE(name);
        const std::string back = read_file_bytes(saved / name);
        const std::string original(attachment->data.begin(), attachment->data.end());
        EXPECT_EQ(back, original);
        const std::string digest =
            sha256_hex(reinterpret_cast<const std::uint8_t*>(back.data()), back.size());
        EXPECT_NE(file.find(descriptions.at(name) + digest + "\\))\n"), std::string::npos);
        const CommandResult sum = run_command({"sha256sum", (saved / name).string()});
        EXPECT_TRUE(sum.output.starts_with(digest)) << sum.output;
    }
    const CommandResult qpdfList =
        run_command({"qpdf", "--list-attachments", fixture.path.string()});
    EXPECT_EQ(qpdfList.exit_code, 0) << qpdfList.errors;
    for (const auto& [name, attachment] : expected)
        EXPECT_NE(qpdfList.output.find(name + " -> "), std::string::npos) << qpdfList.output;
}

TEST(PdfArchiveFile, AttachmentFromTheProviderAndTheGivenDigest)
{
    const auto path = make_temp_dir("provider") / "archive.pdf";
    PdfExportOptions options;
    options.attachmentCount = 2;
    options.attachmentProvider = [](int k, PdfEmbeddedAttachment& attachment) {
        EXPECT_EQ(attachment.mimeType, "image/jpeg");  // the preset record
        EXPECT_EQ(attachment.relationship, "Source");
        attachment.data = small_jpeg(k);
        if (k == 1) attachment.sha256Hex = std::string(64, 'a');  // taken unchanged, not checked
        return true;
    };
    std::string error;
    ASSERT_TRUE(write_archive(path, options, error)) << error;
    const std::string file = read_file_bytes(path);
    const std::vector<std::uint8_t> first = small_jpeg(0);
    EXPECT_NE(file.find("(page_001_original.jpg)"), std::string::npos);
    EXPECT_NE(file.find("\\(SHA-256: " + sha256_hex(first.data(), first.size()) + "\\)"),
              std::string::npos);
    EXPECT_NE(file.find("\\(SHA-256: " + std::string(64, 'a') + "\\)"), std::string::npos);
}

// PDFBox Preflight checks PDF/A-1b; what it may report beyond that is the part number itself
// (7.11.2) and, for part 3, the embedded files that part 1 forbids. One JVM for all files.
TEST(PdfArchiveFile, PreflightFindsNothingButThePartNumberResidue)
{
    const auto folder = make_temp_dir("preflight");
    std::string error;
    PdfExportOptions plain;
    plain.pdfA = true;
    plain.title = "\x01";
    plain.author = "Zo\xC3\xAB M\xC3\xBCller";
    plain.subject = "Subject";
    plain.keywords = "a, b";
    ASSERT_TRUE(write_archive(folder / "a2b.pdf", plain, error, 2)) << error;
    const ArchiveFixture archive = write_three_attachments();
    PdfExportOptions colour;
    colour.pdfA = true;
    colour.encoding = PdfExportOptions::kEncodingMrc;
    const std::vector<std::uint8_t> plane = make_grey_page(120, 90, 3);
    ASSERT_TRUE(PdfWriter::write_streaming_1bit_pdf(
        (folder / "mrc.pdf").string(), 1,
        [&](int, PdfStreamedPage& page) {
            page.pixels = plane.data();
            page.width = 120;
            page.height = 90;
            page.rgb.assign(120 * 90 * 3, 0);
            for (std::size_t i = 0; i < page.rgb.size(); ++i)
                page.rgb[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 200 : plane[i / 3]);
            return true;
        },
        colour, error))
        << error;
    // A plain PDF (no metadata, no output intent) first: the oracle must find more in it than
    // the residue, or it would pass anything.
    PdfExportOptions notArchive;
    ASSERT_TRUE(write_archive(folder / "plain.pdf", notArchive, error)) << error;
    const std::vector<std::filesystem::path> files = {folder / "plain.pdf", folder / "a2b.pdf",
                                                      archive.path, folder / "mrc.pdf"};
    const std::vector<PreflightReport> reports = run_preflight(files);
    ASSERT_EQ(reports.size(), files.size());
    EXPECT_FALSE(reports[0].unexpected_codes(false).empty()) << reports[0].raw;
    EXPECT_TRUE(reports[1].unexpected_codes(false).empty()) << reports[1].raw;
    EXPECT_TRUE(reports[2].unexpected_codes(true).empty()) << reports[2].raw;
    EXPECT_TRUE(reports[3].unexpected_codes(false).empty()) << reports[3].raw;
    EXPECT_NE(read_file_bytes(folder / "mrc.pdf").find("/ImFg"), std::string::npos);
    EXPECT_TRUE(reports[1].has_code("7.11.2")) << reports[1].raw;  // the oracle reads the file
}

}  // namespace
}  // namespace TessivoCore::Export
