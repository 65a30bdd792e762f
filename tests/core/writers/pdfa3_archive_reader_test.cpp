/*
 * Tests the reader that finds files embedded in a PDF/A-3, from its low-level parts up to whole
 * archives. Token parsing, inflating and object scanning are checked alone first; then archives
 * from the writer, PDFs assembled by hand and a corpus of damaged files go through the inspection
 * calls. Names, types, sizes and digests are compared with known values, and for the writer's
 * archive with pdfdetach and qpdf as well. Several tests guard cost instead of results: they count
 * allocations, allocated bytes or searched bytes, so that repeated or hostile input cannot
 * multiply the work.
 */
#include "core/writers/pdfa3_archive_reader.h"

#include "core/writers/internal/jpeg_encoder.h"
#include "core/writers/internal/pdf_dictionary_tokens.h"
#include "core/writers/internal/pdf_inflater.h"
#include "core/writers/internal/pdf_object_scan.h"
#include "core/writers/internal/sha256.h"
#include "core/writers/pdf_writer.h"
#include "tests/core/writers/pdf_test_files.h"
#include "tests/support/heap_meter.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace TessivoCore::Export {
namespace {

using namespace TessivoTest;

std::vector<std::uint8_t> deflate_with_zlib(const std::string& data, int level)
{
    // compressBound gives the worst-case size for the buffer; compress2 then replaces it with the
    // real size, to which the buffer is cut.
    uLongf size = compressBound(data.size());
    std::vector<std::uint8_t> out(size);
    EXPECT_EQ(compress2(out.data(), &size, reinterpret_cast<const Bytef*>(data.data()), data.size(),
                        level),
              Z_OK);
    out.resize(size);
    return out;
}

std::string as_text(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

std::string noise(std::size_t size, unsigned seed)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated, and random
    // bytes leave deflate nothing to compress.
    std::mt19937 random(seed);
    std::string data(size, '\0');
    for (auto& byte : data) byte = static_cast<char>(random());
    return data;
}

// A PDF written by hand, object by object; no cross-reference table (the reader reads none).
std::string hand_pdf(const std::vector<std::string>& objects)
{
    // The bytes above 127 in the second line are the customary mark that a PDF holds binary data.
    std::string file = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    for (const std::string& object : objects) file += object + "\n";
    // The trailer names object 1 as the root even when a test supplies no such object, so those
    // files also show how the reader copes without that catalog.
    return file + "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

std::string stream_object(int number, const std::string& entries, const std::string& data)
{
    // The length counts the data alone, not the newline before endstream: for data "x" it is 1.
    // Tests that want a wrong or indirect length write the object out by hand.
    return std::to_string(number) + " 0 obj\n<< " + entries + " /Length " +
           std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj";
}

std::string filespec(int number, const std::string& entries, int stream)
{
    // The stream argument is the number of the object holding the file's bytes. It need not exist,
    // which one case below uses for a dangling reference.
    return std::to_string(number) + " 0 obj\n<< /Type /Filespec " + entries + " /EF << /F " +
           std::to_string(stream) + " 0 R >> >>\nendobj";
}

TEST(PdfDictionaryTokens, StringsNamesNumbersAndDigests)
{
    // An FEFF prefix marks UTF-16BE, with surrogate pairs joined into one character. Octal escapes
    // take at most three digits, so \0611 is the character 1 followed by a plain 1. A missing last
    // hex digit counts as 0, making the final 4 into 40, which is @. An unclosed string yields
    // what was read, and a dictionary's << is not taken for a hex string.
    const struct {
        const char* text;
        const char* expected;
    } strings[] = {
        {"<FEFF00410042>", "AB"},
        {" (a\\)b)", "a)b"},
        {"(\\101\\60\\0611)", "A011"},
        {"(x (nested) y)", "x (nested) y"},
        {"(line\\\ncontinued\\\r\nhere\\q)", "linecontinuedhereq"},
        {"<FEFFD83DDE00>", "\xF0\x9F\x98\x80"},
        {"<41 42 4>", "AB@"},
        {"(open", "open"},
        {"<< /A 1 >>", ""},
    };
    for (const auto& c : strings)
        EXPECT_EQ(read_pdf_string_object(c.text, 0), c.expected) << c.text;

    EXPECT_EQ(decode_pdf_name("image#2Fpng"), "image/png");
    // A # without two hex digits after it stays as it is; it neither fails nor loses characters.
    EXPECT_EQ(decode_pdf_name("a#zz#2"), "a#zz#2");
    // The offset 8 is the position just past the key /Subtype; the blank before the value is
    // skipped.
    EXPECT_EQ(read_pdf_name_token("/Subtype /image#2fjpeg", 8), "image/jpeg");

    // The result is the offset just after the key, ready for the value readers. The /F at 10 lies
    // inside a string and is passed over; the real key occupies 21 and 22, giving 23. A longer
    // name such as /Filter is no match, and an unclosed string hides everything behind it.
    EXPECT_EQ(find_pdf_key("<< /Desc (/F inside) /F (x) >>", "/F"), 23);
    EXPECT_EQ(find_pdf_key("<< /Filter /FlateDecode >>", "/F"), -1);
    EXPECT_EQ(find_pdf_key("<< /Desc (open /F", "/F"), -1);

    std::uint32_t number = 0;
    // Object numbers are accepted up to 100000000 inclusive. One more is refused, as are digits
    // that overflow and an R that runs on into another letter.
    EXPECT_TRUE(read_pdf_reference(" 100000000 0 R>>", 0, number));
    EXPECT_EQ(number, 100000000U);
    EXPECT_FALSE(read_pdf_reference(" 100000001 0 R", 0, number));
    EXPECT_FALSE(read_pdf_reference(" 99999999999999999999999 0 R", 0, number));
    EXPECT_FALSE(read_pdf_reference(" 12 0 Rx", 0, number));
    std::uint64_t value = 0;
    // The largest 64-bit value must still be read, while one more has to be refused and not wrap
    // round to 0.
    EXPECT_TRUE(read_pdf_unsigned(" 18446744073709551615", 0, value));
    EXPECT_EQ(value, UINT64_MAX);
    EXPECT_FALSE(read_pdf_unsigned(" 18446744073709551616", 0, value));
    EXPECT_FALSE(read_pdf_unsigned(" -5", 0, value));

    // Digests come back in lower case whatever the description used, so they compare directly with
    // computed ones.
    const std::string upper(64, 'A');
    EXPECT_EQ(extract_sha256_from_description("scan (SHA-256: " + upper + ")"),
              std::string(64, 'a'));
    // One digit short of 64 yields nothing. The next check shows that a first mention without a
    // digest doesn't end the search, and that the label's case is ignored.
    EXPECT_EQ(extract_sha256_from_description("sha-256 := " + std::string(63, 'b') + ")"), "");
    EXPECT_EQ(extract_sha256_from_description("sha-256 x, Sha-256:" + std::string(64, 'c')),
              std::string(64, 'c'));
}

TEST(PdfInflater, DecodesWhatZlibWritesAndRefusesWhatItMustNot)
{
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "row " + std::to_string(i % 97) + " of the page\n";
    // Level 0 forces stored blocks. The 70000 bytes of noise exceed the 65535 that one stored
    // block can hold, and the run of one letter makes matches that copy from output they are still
    // producing.
    const struct {
        const char* name;
        std::string data;
        int level;
    } cases[] = {{"text, stored blocks", text, 0},
                 {"text, fixed and dynamic", text, 6},
                 {"noise", noise(70000, 4), 9},
                 {"long runs", std::string(300000, 'z'), 9},
                 {"empty", "", 6}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> packed = deflate_with_zlib(c.data, c.level);
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(inflate_zlib(packed.data(), packed.size(), out)) << c.name;
        EXPECT_EQ(as_text(out), c.data) << c.name;
    }

    std::vector<std::uint8_t> packed = deflate_with_zlib(text, 6);
    std::vector<std::uint8_t> out;
    packed.back() ^= 0xFF;  // Adler-32 is not read
    EXPECT_TRUE(inflate_zlib(packed.data(), packed.size(), out));
    // The last argument is the largest output allowed, inclusive: a limit of exactly the text's
    // size passes and one byte less fails.
    EXPECT_FALSE(inflate_zlib(packed.data(), packed.size(), out, text.size() - 1));
    EXPECT_TRUE(inflate_zlib(packed.data(), packed.size(), out, text.size()));
    EXPECT_FALSE(inflate_zlib(packed.data(), packed.size() / 2, out));  // truncated

    std::vector<std::uint8_t> stored = deflate_with_zlib("stored", 0);
    // After the two-byte zlib header and the block header byte, LEN sits at 3 and 4 and its
    // complement NLEN at 5 and 6, so this changes NLEN's low byte.
    stored[5] ^= 0x01;  // LEN no longer matches NLEN
    EXPECT_FALSE(inflate_zlib(stored.data(), stored.size(), out));
    // The low four bits of the first byte name the method, and 9 is not deflate's 8.
    const std::uint8_t badMethod[] = {0x79, 0x9C, 1, 2, 3, 4};
    // The two header bytes read as one big-endian number must divide by 31: 0x789C does, 0x789D
    // leaves 1.
    const std::uint8_t badCheck[] = {0x78, 0x9D, 1, 2, 3, 4};
    // 0x07 sets the final-block bit and then type 3, which deflate reserves.
    const std::uint8_t typeThree[] = {0x78, 0x9C, 0x07, 0, 0, 0};
    EXPECT_FALSE(inflate_zlib(badMethod, 6, out));
    EXPECT_FALSE(inflate_zlib(badCheck, 6, out));
    EXPECT_FALSE(inflate_zlib(typeThree, 6, out));
    EXPECT_FALSE(inflate_zlib(nullptr, 10, out));

    InflateTable table;
    // Position is the symbol and value its code length. Sorted by length and then by symbol, this
    // gives 1, 0, 2, 3; symbol 4 has length 0, so it has no code and is left out of the list.
    const std::uint8_t lengths[] = {2, 1, 3, 3, 0};
    ASSERT_TRUE(build_inflate_tables(table, lengths, 5));
    EXPECT_EQ(table.counts[1], 1);
    EXPECT_EQ(table.counts[3], 2);
    EXPECT_EQ(table.symbols, (std::vector<std::uint16_t>{1, 0, 2, 3}));
    // Deflate code lengths end at 15, so 16 must be refused before it can index the counts.
    const std::uint8_t tooLong[] = {16};
    EXPECT_FALSE(build_inflate_tables(table, tooLong, 1));
    free_inflate_table(table);
    EXPECT_TRUE(table.symbols.empty());
}

// A block can be a few bits long: a stream of many must not build code tables for each
// (a megabyte of empty fixed-code blocks took minutes). The work shows as allocations,
// which must not grow with the number of blocks.
TEST(PdfInflater, ManyBlocksBuildNoTablesEach)
{
    // Four empty fixed-code blocks in five bytes; then a final one and the Adler-32 of nothing.
    std::string emptyBlocks = "\x78\x9c";
    // An empty fixed block takes 10 bits: one for not final, two for the type and seven zeros for
    // end of block. Four of them fill 40 bits exactly, so the five bytes can be repeated without
    // shifting. The explicit length 5 keeps the zero byte at the end.
    for (int i = 0; i < 5000; ++i) emptyBlocks += std::string("\x02\x08\x20\x80\x00", 5);
    emptyBlocks += std::string("\x03\x00\x00\x00\x00\x01", 6);

    // zlib's own blocks (fixed, dynamic and stored), ended by a full flush every 100 bytes.
    std::string text;
    // Multiplying by 7919 scatters the numbers (0, 919, 838 and so on), so the lines don't simply
    // count upwards.
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + " of text\n";
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 9), Z_OK);
    std::string flushed;
    for (std::size_t at = 0; at < text.size(); at += 100) {
        const std::string chunk = text.substr(at, 100);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        z.avail_in = uInt(chunk.size());
        const bool last = at + 100 >= text.size();
        char buffer[1024];
        // A completely filled buffer means deflate may hold more output, so it is called again
        // until space is left over. This also uses up the chunk before its string goes away.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
            flushed.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);

    const struct {
        const char* name;
        std::string stream;
        std::string expected;
    } cases[] = {{"20001 empty fixed-code blocks", emptyBlocks, ""},
                 {"zlib flushed every 100 bytes", flushed, text}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        // Counting starts after the output vector exists and is read before as_text allocates its
        // copy.
        const TessivoTest::HeapMeter meter;
        ASSERT_TRUE(inflate_zlib(reinterpret_cast<const std::uint8_t*>(c.stream.data()),
                                 c.stream.size(), out))
            << c.name;
        // The allowance of 64 covers a few tables and the growth of the output, yet is far below
        // one allocation for each of the 20001 blocks.
        EXPECT_LT(meter.allocations(), 64u) << c.name;
        EXPECT_EQ(as_text(out), c.expected) << c.name;
    }
}

std::vector<std::uint8_t> small_jpeg(int seed)
{
    std::vector<std::uint8_t> rgb(32 * 24 * 3);
    // The seed shifts the pattern, so each page's JPEG has its own bytes and digest. Nothing is
    // random, so a test can build the same JPEG again and look for it in a file.
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>(i * 5 + static_cast<std::size_t>(seed) * 53);
    return encode_jpeg(rgb.data(), 32, 24, 80);
}

// An archive from our writer with three JPEG originals given in the order 10, 2, 1.
std::filesystem::path write_scan_archive(const std::filesystem::path& folder)
{
    const std::vector<std::uint8_t> plane = make_grey_page(80, 60, 7);
    PdfExportOptions options;
    for (const int page : {10, 2, 1}) {
        options.attachments.push_back({"page_" + std::to_string(page) + "_original.jpg",
                                       "image/jpeg", "", "Source", small_jpeg(page), ""});
    }
    const auto path = folder / "scans.pdf";
    std::string error;
    EXPECT_TRUE(PdfWriter::write_streaming_1bit_pdf(
        path.string(), 3,
        [&](int, PdfStreamedPage& page) {
            // The three pages share one pixel buffer, which must live until the writer returns
            // because the page just points at it.
            page.pixels = plane.data();
            page.width = 80;
            page.height = 60;
            return true;
        },
        options, error))
        << error;
    return path;
}

TEST(Pdfa3ArchiveReader, AgreesWithPdfdetachAndQpdfOnOurArchive)
{
    const auto folder = make_temp_dir("reader");
    const auto path = write_scan_archive(folder);
    const PdfA3Inspection inspection = inspect_pdfa3_archive(path.string());
    EXPECT_TRUE(inspection.validPdf);
    EXPECT_TRUE(inspection.isPdfA3);
    ASSERT_EQ(inspection.attachments.size(), 3U);
    std::vector<std::string> names;
    for (const PdfA3Attachment& a : inspection.attachments) {
        names.push_back(a.name);
        EXPECT_EQ(a.mimeType, "image/jpeg");
        EXPECT_EQ(a.relationship, "Source");
        EXPECT_TRUE(a.hasDigest && a.digestMatches) << a.name;
        EXPECT_EQ(a.size, a.data.size());
        EXPECT_NE(a.description.find("Unaltered original scan (SHA-256: "), std::string::npos);
    }
    // Attachments come back sorted by the bytes of their names, not in the order given. The digit
    // 0 sorts before the underscore, so page_10 precedes page_1.
    EXPECT_EQ(names, (std::vector<std::string>{"page_10_original.jpg", "page_1_original.jpg",
                                               "page_2_original.jpg"}));

    const auto saved = folder / "saved";
    std::filesystem::create_directory(saved);
    const CommandResult save =
        run_command({"pdfdetach", "-saveall", "-o", saved.string(), path.string()});
    ASSERT_EQ(save.exit_code, 0) << save.errors;
    const CommandResult qpdf =
        run_command({"qpdf", "--list-attachments", "--verbose", path.string()});
    ASSERT_EQ(qpdf.exit_code, 0) << qpdf.errors;
    for (const PdfA3Attachment& a : inspection.attachments) {
        // Two outside tools extract the same files, so the reader's sizes and digests are compared
        // with bytes it did not produce itself.
        const std::string detached = read_file_bytes(saved / a.name);
        EXPECT_EQ(detached.size(), a.size) << a.name;
        EXPECT_EQ(
            sha256_hex(reinterpret_cast<const std::uint8_t*>(detached.data()), detached.size()),
            a.actualSha256);
        EXPECT_NE(qpdf.output.find(a.name + " -> "), std::string::npos) << qpdf.output;
        const CommandResult shown =
            run_command({"qpdf", "--show-attachment=" + a.name, path.string()});
        EXPECT_EQ(shown.output.size(), a.size) << a.name;
        EXPECT_EQ(sha256_hex(reinterpret_cast<const std::uint8_t*>(shown.output.data()),
                             shown.output.size()),
                  a.actualSha256);
    }

    // One byte of one embedded JPEG changed: only that attachment stops matching.
    std::string file = read_file_bytes(path);
    const std::vector<std::uint8_t> target = small_jpeg(2);
    // The JPEG is found as plain bytes because the archive stores it without further compression.
    // If that changed, the assertion below would stop the test.
    const std::size_t at = file.find(std::string(target.begin(), target.end()));
    ASSERT_NE(at, std::string::npos);
    // Flipping one bit in place keeps the file's length, so object positions and stream lengths
    // still hold and the digest is what gives the change away.
    file[at + target.size() / 2] ^= 0x01;
    const auto changed = folder / "changed.pdf";
    ASSERT_TRUE(write_file_bytes(changed, file));
    const PdfA3Inspection after = inspect_pdfa3_archive(changed.string());
    ASSERT_EQ(after.attachments.size(), 3U);
    for (const PdfA3Attachment& a : after.attachments)
        EXPECT_EQ(a.digestMatches, a.name != "page_2_original.jpg") << a.name;
}

TEST(Pdfa3ArchiveReader, SpecificationsInsideObjectStreamsAreNotSeen)
{
    const auto folder = make_temp_dir("objstm");
    const auto path = write_scan_archive(folder);
    const auto packed = folder / "packed.pdf";
    // In this mode qpdf moves objects that are not streams, file specifications among them, into
    // compressed object streams. The scan reads plain bytes, so it no longer meets them.
    const CommandResult qpdf =
        run_command({"qpdf", "--object-streams=generate", path.string(), packed.string()});
    ASSERT_EQ(qpdf.exit_code, 0) << qpdf.errors;
    ASSERT_NE(read_file_bytes(packed).find("/ObjStm"), std::string::npos);
    const PdfA3Inspection inspection = inspect_pdfa3_archive(packed.string());
    EXPECT_TRUE(inspection.validPdf);
    EXPECT_TRUE(inspection.attachments.empty());
    // The catalog moved into the object stream; the metadata stream did not.
    EXPECT_TRUE(inspection.isPdfA3);
}

TEST(Pdfa3ArchiveReader, HandWrittenFilesFollowTheReadingRules)
{
    const std::string jpeg(200, 'J');
    const std::string text = "notes that compress well. notes that compress well. notes.";
    const std::string digest =
        sha256_hex(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
    // Each expected entry joins the fields with bars, ending in 1 for a matching digest. An
    // attachment without a digest ends in 0, as does one whose digest differs, so 0 alone doesn't
    // mean damaged data.
    const struct {
        const char* name;
        std::string file;
        bool isPdfA3;
        // The rows fix these rules: /UF is preferred to /F; a length that is unresolved or runs
        // past the end gives way to endstream, without the line break before it; the last object
        // with a number replaces earlier ones; the first specification names a shared stream;
        // sizes count decoded bytes; and an attachment that can't be decoded is dropped while the
        // file still counts as a valid PDF.
        std::vector<std::string> expected;  // "name|type|relationship|size|matches"
    } cases[] = {
        {"made-up name, defaults, indirect /Length falls back to endstream",
         hand_pdf({filespec(3, "", 4),
                   "4 0 obj\n<< /Length 9 0 R >>\nstream\n" + jpeg + "\r\nendstream\nendobj"}),
         false,
         {"attachment_1.bin|application/octet-stream|Unspecified|200|0"}},
        {"digest, hex name, decoded subtype, Flate data",
         hand_pdf({filespec(3,
                            "/UF <FEFF00E9002E006A00700067> /F (e.jpg) /AFRelationship /Source "
                            "/Desc (x \\(SHA-256: " +
                                digest + "\\))",
                            4),
                   stream_object(4, "/Subtype /image#2Fjpeg", jpeg),
                   filespec(5, "/F (notes.txt)", 6),
                   stream_object(6, "/Filter /FlateDecode", as_text(deflate_with_zlib(text, 9)))}),
         false,
         {"notes.txt|application/octet-stream|Unspecified|" + std::to_string(text.size()) + "|0",
          "\xC3\xA9.jpg|image/jpeg|Source|200|1"}},
        {"later object of the same number wins; /Length past the end",
         hand_pdf({filespec(3, "/F (old.bin)", 4), filespec(3, "/F (new.bin)", 4),
                   "4 0 obj\n<< /Length 999999 >>\nstream\nabc\nendstream\nendobj"}),
         false,
         {"new.bin|application/octet-stream|Unspecified|3|0"}},
        {"two specifications of one stream are one attachment",
         hand_pdf({filespec(3, "/F (a.bin)", 5), filespec(4, "/F (b.bin)", 5),
                   stream_object(5, "", "data")}),
         false,
         {"a.bin|application/octet-stream|Unspecified|4|0"}},
        {"broken Flate, missing stream, wrong type are left out",
         hand_pdf({filespec(3, "/F (bad.bin)", 4),
                   stream_object(4, "/Filter /FlateDecode", "\x78\x9C\x07garbage"),
                   filespec(5, "/F (gone.bin)", 77),
                   "6 0 obj\n<< /Type /Annot /EF << /F 8 0 R >> >>\nendobj",
                   stream_object(8, "", "x")}),
         false,
         {}},
        {"part 3 only from the catalog's metadata, not from attachment bytes",
         hand_pdf(
             {"1 0 obj\n<< /Type /Catalog /Metadata 2 0 R >>\nendobj",
              stream_object(2, "/Type /Metadata /Subtype /XML", "<pdfaid:part>2</pdfaid:part>"),
              filespec(3, "/F (fake.xml)", 4),
              stream_object(4, "", "<pdfaid:part>3</pdfaid:part>")}),
         false,
         {"fake.xml|application/octet-stream|Unspecified|28|0"}},
        {"part 3 in a Flate-coded metadata stream",
         hand_pdf(
             {"1 0 obj\n<< /Type /Catalog /Metadata 2 0 R >>\nendobj",
              stream_object(2, "/Type /Metadata /Filter /FlateDecode",
                            as_text(deflate_with_zlib("<x><pdfaid:part>3</pdfaid:part></x>", 6)))}),
         true,
         {}},
    };
    const auto folder = make_temp_dir("hand");
    for (const auto& c : cases) {
        const auto path = folder / "case.pdf";
        ASSERT_TRUE(write_file_bytes(path, c.file));
        // The same path is overwritten for each row, so the result must come from the file's
        // present contents.
        const PdfA3Inspection inspection = inspect_pdfa3_archive(path.string());
        EXPECT_TRUE(inspection.validPdf) << c.name;
        EXPECT_EQ(inspection.isPdfA3, c.isPdfA3) << c.name;
        std::vector<std::string> found;
        for (const PdfA3Attachment& a : inspection.attachments)
            found.push_back(a.name + "|" + a.mimeType + "|" + a.relationship + "|" +
                            std::to_string(a.size) + "|" + (a.digestMatches ? "1" : "0"));
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

// A refused file says why, naming the file, so that the inspector can show it.
TEST(Pdfa3ArchiveReader, FileSizeAndHeaderLimits)
{
    const auto folder = make_temp_dir("limits");
    // The smallest size accepted is 16 bytes, so the next row's single added newline is enough to
    // make this a valid file. The PostScript row is 20 bytes long, so it passes the size check and
    // reaches the header check.
    const std::string minimal = "%PDF-1.7\n%%EOF\n";  // 15 bytes
    ASSERT_EQ(minimal.size(), 15U);
    const auto path = folder / "f.pdf";
    const std::string named = "'" + path.string() + "': ";
    const struct {
        const char* name;
        std::string bytes;
        bool valid;
        std::string error;
    } cases[] = {
        {"15 bytes", minimal, false, named + "15 bytes are too few for a PDF file"},
        {"16 bytes", minimal + "\n", true, ""},
        {"no %PDF- header", "%PS-Adobe-3.0\n%%EOF\n", false,
         named + "not a PDF file (no %PDF- header)"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(write_file_bytes(path, c.bytes));
        const PdfA3Inspection inspection = inspect_pdfa3_archive(path.string());
        EXPECT_EQ(inspection.validPdf, c.valid) << c.name;
        EXPECT_TRUE(inspection.attachments.empty()) << c.name;
        EXPECT_EQ(inspection.error, c.error) << c.name;
    }
    // Refused by its size before a byte is read (a sparse file: nothing is written).
    const auto large = folder / "large.pdf";
    ASSERT_TRUE(write_file_bytes(large, "%PDF-1.7\n"));
    // This is one byte over the limit of 256 MiB, that is 268435456 + 1.
    std::filesystem::resize_file(large, 268435457);
    const PdfA3Inspection tooLarge = inspect_pdfa3_archive(large.string());
    EXPECT_FALSE(tooLarge.validPdf);
    EXPECT_EQ(tooLarge.error, "'" + large.string() + "': larger than 268435456 bytes");
    const auto absent = folder / "absent.pdf";
    // For a missing file the message is the system's own text, so it is built with strerror and
    // not spelled out.
    EXPECT_EQ(inspect_pdfa3_archive(absent.string()).error,
              "'" + absent.string() + "': " + std::strerror(ENOENT));
    EXPECT_EQ(inspect_pdfa3_archive(folder.string()).error,
              "'" + folder.string() + "': not a regular file");
    EXPECT_EQ(inspect_pdfa3_archive("").error, "no file named");
    // Bytes passed directly have no path, so the message lacks the quoted prefix that the file
    // version adds.
    EXPECT_EQ(inspect_pdfa3_bytes("%PS-Adobe-3.0\n%%EOF\n").error,
              "not a PDF file (no %PDF- header)");
}

// Many specifications of one Flate bomb decode it once; distinct bombs share one budget.
// (The budget is lowered from 256 MiB to 2.5 MiB to keep the test quick.)
TEST(Pdfa3ArchiveReader, DecodedDataStaysWithinOneBudget)
{
    constexpr std::size_t kBomb = 1u << 20;
    // 5 << 19 is 2621440 bytes, room for two bombs of 1 MiB but not for a third.
    constexpr std::size_t kBudget = 5u << 19;
    const std::string bomb = as_text(deflate_with_zlib(std::string(kBomb, '\0'), 9));
    std::vector<std::string> shared;
    // Twenty specifications take numbers 10 to 29 and point at stream 5. They give one attachment,
    // named by the first, and its 1 MiB is charged to the budget once.
    for (int i = 0; i < 20; ++i)
        shared.push_back(filespec(10 + i, "/F (copy" + std::to_string(i) + ".bin)", 5));
    shared.push_back(stream_object(5, "/Filter /FlateDecode", bomb));
    const PdfA3Inspection one = inspect_pdfa3_bytes(hand_pdf(shared), kBudget);
    ASSERT_EQ(one.attachments.size(), 1U);
    EXPECT_EQ(one.attachments[0].name, "copy0.bin");
    EXPECT_EQ(one.attachments[0].size, kBomb);

    std::vector<std::string> distinct;
    for (int i = 0; i < 3; ++i) {
        distinct.push_back(
            filespec(10 + 2 * i, "/F (bomb" + std::to_string(i) + ".bin)", 11 + 2 * i));
        distinct.push_back(stream_object(11 + 2 * i, "/Filter /FlateDecode", bomb));
    }
    // The first two bombs use 2 MiB and the third doesn't fit into the remaining half, so it is
    // left out while the others stay. With the default budget on the next line, the three fit.
    EXPECT_EQ(inspect_pdfa3_bytes(hand_pdf(distinct), kBudget).attachments.size(), 2U);
    EXPECT_EQ(inspect_pdfa3_bytes(hand_pdf(distinct)).attachments.size(), 3U);
}

// However many objects point at a stream, and however many bombs a file holds, decoding
// costs what one pointer at one stream costs: each stream is decoded at most once per call,
// failed decodes included, and the decodes of one purpose share one budget. The work shows
// as the bytes the decoder allocates; each row's file with many pointers must cost no more
// than its file with one. (The attachment budget is lowered from 256 MiB to 1 MiB.)
TEST(Pdfa3ArchiveReader, DecodingWorkDoesNotGrowWithPointersOrBombs)
{
    constexpr std::size_t kBudget = 1u << 20;
    // The packed strings are tiny beside their decoded size of 1, 17 and 2 MiB, so decoding, not
    // file size, dominates the measured bytes. The embedded one is twice the attachment budget, so
    // its decode is bound to fail.
    const std::string packet = as_text(deflate_with_zlib(std::string(1u << 20, ' '), 9));
    const std::string metadataBomb = as_text(deflate_with_zlib(std::string(17u << 20, ' '), 9));
    const std::string embeddedBomb = as_text(deflate_with_zlib(std::string(2u << 20, '\0'), 9));
    // The catalogs differ in number but name the same metadata stream, so the stream must be
    // decoded for the first and its result reused for the rest.
    const auto catalogs = [&](int count) {
        std::vector<std::string> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(std::to_string(10 + i) +
                              " 0 obj\n<< /Type /Catalog /Metadata 2 0 R >>\nendobj");
        objects.push_back(stream_object(2, "/Type /Metadata /Filter /FlateDecode", packet));
        return hand_pdf(objects);
    };
    // With no catalog to point the way, the reader has to consider the metadata streams by
    // themselves. Each is a separate object, so remembering results per stream wouldn't bound this
    // row; a shared budget must.
    const auto metadata_bombs = [&](int count) {
        std::vector<std::string> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(
                stream_object(10 + i, "/Type /Metadata /Filter /FlateDecode", metadataBomb));
        return hand_pdf(objects);
    };
    // The shared stream fails to decode within the budget. The failure must be remembered, or each
    // specification would pay for the attempt again.
    const auto specifications = [&](int count) {
        std::vector<std::string> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(filespec(10 + i, "/F (copy" + std::to_string(i) + ".bin)", 2));
        objects.push_back(stream_object(2, "/Filter /FlateDecode", embeddedBomb));
        return hand_pdf(objects);
    };
    // Specifications take even numbers and their streams the odd number that follows, so that the
    // bombs are distinct objects: 10 points at 11, 12 at 13.
    const auto embedded_bombs = [&](int count) {
        std::vector<std::string> objects;
        for (int i = 0; i < count; ++i) {
            objects.push_back(filespec(10 + 2 * i, "/F (bomb.bin)", 11 + 2 * i));
            objects.push_back(stream_object(11 + 2 * i, "/Filter /FlateDecode", embeddedBomb));
        }
        return hand_pdf(objects);
    };
    const struct {
        const char* name;
        std::string one;
        std::string many;
    } cases[] = {
        {"catalogs sharing one metadata stream", catalogs(1), catalogs(40)},
        {"metadata bombs without a catalog", metadata_bombs(1), metadata_bombs(4)},
        {"specifications sharing an embedded bomb", specifications(1), specifications(10)},
        {"distinct embedded bombs", embedded_bombs(1), embedded_bombs(10)},
    };
    for (const auto& c : cases) {
        std::uint64_t cost[2] = {};
        PdfA3Inspection inspection[2];
        for (int i = 0; i < 2; ++i) {
            // The meter is created right before the call and read right after, so building the
            // test files isn't counted.
            const HeapMeter meter;
            inspection[i] = inspect_pdfa3_bytes(i == 0 ? c.one : c.many, kBudget);
            cost[i] = meter.allocated_bytes();
        }
        // Up to half as much again is allowed for the extra objects in the larger file. If one
        // pointer cost 4 MiB, many would have to stay under 6 MiB, whereas decoding twice would
        // already reach about 8.
        EXPECT_LT(cost[1], cost[0] * 3 / 2) << c.name << ": " << cost[0] << " then " << cost[1];
        EXPECT_FALSE(inspection[1].isPdfA3) << c.name;
        EXPECT_TRUE(inspection[1].attachments.empty()) << c.name;
    }
}

// Keyword searches never go back over bytes they passed: the scan's work stays within a
// small multiple of the file's size for shapes that make a naive scan quadratic.
TEST(PdfObjectScan, WorkStaysLinearInTheFileSize)
{
    const auto repeat = [](const std::string& piece, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += piece;
        return out;
    };
    // The last field counts distinct object numbers, since repeated numbers replace each other:
    // the final row has 4000 objects but just the numbers 5 and 6, hence 2.
    const struct {
        const char* name;
        std::string file;
        std::size_t objects;
    } cases[] = {
        {"headers followed by bare stream words",
         repeat("1 0 obj endobj\n", 2000) + repeat("stream ", 5000), 1},
        {"stream keywords without endstream", repeat("4 0 obj stream\nendobj\n", 5000), 1},
        {"headers without endobj", repeat("7 0 obj << /A 1 >>\n", 5000) + "8 0 obj endobj", 1},
        {"objects with streams",
         repeat("5 0 obj << /Length 3 >>\nstream\nabc\nendstream\nendobj\n", 2000) +
             repeat("6 0 obj << >>\nstream\nxyz\nendstream\nendobj\n", 2000),
         2},
    };
    for (const auto& c : cases) {
        const PdfObjectScan scan = scan_pdf_objects(c.file);
        EXPECT_EQ(scan.objects.size(), c.objects) << c.name;
        // In the second row 5000 pieces of 22 bytes make 110000 bytes, so up to 660000 may be
        // searched. Looking for endstream from each piece to the end of the file would come to
        // about 275 million.
        EXPECT_LE(scan.bytesSearched, 6 * c.file.size()) << c.name;
    }
}

// Many objects with a stream keyword but no "endstream" after them: each would otherwise
// search to the end of the file, which at this size takes hours instead of milliseconds.
TEST(Pdfa3ArchiveReader, ScanOfManyOpenStreamsStaysLinear)
{
    std::string open;
    // This makes 4.4 MB of objects that share number 4. They come after the one real attachment,
    // so the last endstream lies before them and a search from any of them finds none.
    for (int i = 0; i < 200000; ++i) open += "4 0 obj stream\nendobj\n";
    const PdfA3Inspection inspection = inspect_pdfa3_bytes(
        hand_pdf({filespec(2, "/F (early.bin)", 3), stream_object(3, "", "early data"), open}));
    // The early attachment shows that giving up on the open streams doesn't discard what was found
    // before them.
    ASSERT_EQ(inspection.attachments.size(), 1U);
    EXPECT_EQ(inspection.attachments[0].name, "early.bin");
}

// Tiny damaged files (and whatever the fuzzer once found): each is read without a crash or
// hang to its own verdict, and a budget of 2 bytes keeps out every attachment larger than
// that. A file added to the corpus needs its row here.
TEST(Pdfa3ArchiveReader, HostileCorpusGivesEachFileItsVerdict)
{
    struct Attachment {
        std::string name;
        std::string data;
    };
    const struct {
        const char* file;
        std::vector<Attachment> attachments;  // every file is a valid PDF that is not PDF/A-3
    } cases[] = {
        {"bad_dynamic_block.pdf", {}},
        {"ef_without_close.pdf", {}},
        {"hex_and_surrogates.pdf", {{"\xF0\x90\x80\x80", "ab"}}},
        {"huge_length.pdf", {{"attachment_1.bin", "xyz"}}},
        {"huge_object_number.pdf", {}},
        {"obj_headers_without_endobj.pdf", {}},
        {"open_literal_string.pdf", {}},
        {"overflowing_length.pdf", {}},
        {"self_reference_and_deep_parens.pdf", {{"attachment_1.bin", std::string(300, ')')}}},
        {"stream_keyword_at_end.pdf", {}},
        {"truncated_flate.pdf", {}},
        {"truncated_stream.pdf", {}},
    };
    const auto corpus = test_data_path("pdfa3_hostile");
    std::set<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        listed.insert(entry.path().filename().string());
    std::set<std::string> named;
    for (const auto& c : cases) named.insert(c.file);
    // Comparing the two sets catches both a corpus file without a row and a row whose file is
    // gone.
    EXPECT_EQ(listed, named);

    for (const auto& c : cases) {
        const auto path = corpus / c.file;
        // The full check reads from disk with the default budget; the tight one further down
        // passes the same bytes from memory.
        const PdfA3Inspection whole = inspect_pdfa3_archive(path.string());
        EXPECT_TRUE(whole.validPdf) << c.file;
        EXPECT_FALSE(whole.isPdfA3) << c.file;
        EXPECT_EQ(whole.error, "") << c.file;
        ASSERT_EQ(whole.attachments.size(), c.attachments.size()) << c.file;
        for (std::size_t i = 0; i < c.attachments.size(); ++i) {
            const PdfA3Attachment& a = whole.attachments[i];
            EXPECT_EQ(a.name, c.attachments[i].name) << c.file;
            EXPECT_EQ(as_text(a.data), c.attachments[i].data) << c.file;
            EXPECT_EQ(a.size, c.attachments[i].data.size()) << c.file;
        }

        constexpr std::size_t kBudget = 2;
        const PdfA3Inspection tight = inspect_pdfa3_bytes(read_file_bytes(path), kBudget);
        std::size_t kept = 0;
        // Sizes are tested one by one: "ab" fits into 2 bytes, while "xyz" and the 300 parentheses
        // don't. This agrees with a shared budget because no row lists more than one attachment; a
        // row with several would need their running total.
        for (const Attachment& a : c.attachments) kept += a.data.size() <= kBudget ? 1 : 0;
        EXPECT_EQ(tight.attachments.size(), kept) << c.file;
        std::size_t decoded = 0;
        for (const PdfA3Attachment& a : tight.attachments) decoded += a.data.size();
        EXPECT_LE(decoded, kBudget) << c.file;
    }
}

}  // namespace
}  // namespace TessivoCore::Export
