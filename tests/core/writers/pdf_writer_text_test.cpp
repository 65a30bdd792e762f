/*
 * Checks the searchable text that the PDF writer puts on scanned pages, by reading finished files
 * back with independent tools. Most tests build held pages of pixels and word boxes, stream them
 * into a file in a private folder, then compare what qpdf, pdffonts or pdftotext report with the
 * words that went in. Fonts, word positions, line order, number formatting and file naming are
 * covered this way. The locale test changes the whole process to a decimal comma, and that change
 * stays in force for whatever runs after it.
 */
#include "core/writers/pdf_writer.h"

#include "tests/core/writers/pdf_test_files.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <regex>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace TessivoCore::Export {
namespace {

using namespace TessivoTest;

// A page whose words sit on a grid of boxes, one line of `perLine` words per row.
HeldPage page_with_words(const std::vector<std::string>& texts, int dpi, int perLine)
{
    // Columns are 250 pixels apart and boxes 200 wide, so neighbours have a 50 pixel gap. With
    // four words per line, word 5 lands in column 1 of row 1, at x 350 and y 180.
    HeldPage page{make_grey_page(1700, 2200, 11), 1700, 2200, dpi, 128, {}};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const float x = 100.0f + 250.0f * static_cast<float>(i % perLine);
        const float y = 100.0f + 80.0f * static_cast<float>(i / perLine);
        page.words.push_back(PdfTextWord{texts[i], x, y, 200.0f, 50.0f});
    }
    return page;
}

bool write_held(const std::filesystem::path& path, const std::vector<HeldPage>& pages,
                std::string& error)
{
    // The writer asks for pages by zero-based index while it runs, and the callback reads them
    // through a reference, so the pages must outlive this call.
    return PdfWriter::write_streaming_1bit_pdf(
        path.string(), static_cast<int>(pages.size()),
        [&](int i, PdfStreamedPage& page) {
            fill_streamed_page(pages[static_cast<std::size_t>(i)], page);
            return true;
        },
        PdfExportOptions(), error);
}

std::vector<std::string> split_words(const std::string& text)
{
    // Splitting on whitespace also drops the form feed that pdftotext puts after each page, so
    // results compare directly with a word list.
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string run_ok(const std::vector<std::string>& argv)
{
    const CommandResult result = run_command(argv);
    // A non-fatal check is used because gtest's ASSERT macros need a function returning void. The
    // output is returned even after a failure, so the caller's own checks run too.
    EXPECT_EQ(result.exit_code, 0) << argv[0] << ": " << result.errors;
    return result.output;
}

// Parentheses and the backslash are special in PDF strings; the i with diaeresis and the euro sign
// exist in WinAnsi, while the Greek and Cyrillic letters do not and need the second font. The euro
// literal is split before 42 because a hex escape would otherwise swallow those digits. No word
// contains a space or a comma, which later checks rely on.
const std::vector<std::string> kWords{"Invoice",
                                      "(copy)",
                                      "back\\slash",
                                      "na\xC3\xAFve",
                                      "\xE2\x82\xAC"
                                      "42",
                                      "\xCE\xA9mega",
                                      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                                      "a)b(c",
                                      "end."};

TEST(PdfWriterTextLayer, FontsAndExtractedWordsMatchTheWords)
{
    const auto path = make_temp_dir("text") / "text.pdf";
    // Page 1 has enough words for a compressed content stream; page 2 has one short word
    // (a plain stream); page 3 none (no /Font resources).
    const std::vector<HeldPage> pages{page_with_words(kWords, 300, 4),
                                      page_with_words({"x"}, 300, 1), page_with_words({}, 300, 1)};
    std::string error;
    ASSERT_TRUE(write_held(path, pages, error)) << error;
    std::string report;
    EXPECT_EQ(qpdf_check(path, report), 0) << report;

    const std::string file = read_file_bytes(path);
    const PdfSkeleton skeleton = read_skeleton(file);
    ASSERT_TRUE(skeleton.valid);
    EXPECT_EQ(stream_framing_faults(file, skeleton), "");
    // Object numbers advance by three per page: 4 and 7 are the contents of pages 1 and 2, while 6
    // and 9 are the page objects of pages 2 and 3. A change in the writer's numbering breaks these
    // lookups.
    EXPECT_NE(object_text(file, skeleton, 4).find("/Filter /FlateDecode"), std::string::npos);
    EXPECT_EQ(object_text(file, skeleton, 7).find("/Filter"), std::string::npos);
    EXPECT_NE(object_text(file, skeleton, 6).find("/Font << /F1 "), std::string::npos);
    EXPECT_EQ(object_text(file, skeleton, 9).find("/Font"), std::string::npos);

    const std::string fonts = run_ok({"pdffonts", path.string()});
    // The three last columns of pdffonts are embedded, subset and has a ToUnicode map. The
    // identity font needs that map, since its codes alone don't tell a reader which characters
    // they mean.
    EXPECT_TRUE(std::regex_search(fonts, std::regex("\nHelvetica +Type 1 +WinAnsi +no +no +no")))
        << fonts;
    EXPECT_TRUE(std::regex_search(
        fonts, std::regex("\nHelvetica-Identity +CID TrueType +Identity-H +no +no +yes")))
        << fonts;

    // With -raw, pdftotext keeps the order of the content stream, so this compares the order in
    // which words were written and not a guessed layout.
    const std::string page1 =
        run_ok({"pdftotext", "-raw", "-f", "1", "-l", "1", path.string(), "-"});
    EXPECT_EQ(split_words(page1), kWords) << page1;
    const std::string page2 =
        run_ok({"pdftotext", "-raw", "-f", "2", "-l", "2", path.string(), "-"});
    EXPECT_EQ(split_words(page2), std::vector<std::string>{"x"});
}

TEST(PdfWriterTextLayer, WinAnsiOnlyFileHasNoIdentityFont)
{
    const auto path = make_temp_dir("winansi") / "text.pdf";
    std::string error;
    ASSERT_TRUE(write_held(path, {page_with_words({"Caf\xC3\xA9", "plain"}, 300, 2)}, error))
        << error;
    const std::string fonts = run_ok({"pdffonts", path.string()});
    // The trailing space keeps Helvetica-Identity from satisfying this search.
    EXPECT_NE(fonts.find("Helvetica "), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("Identity"), std::string::npos) << fonts;
    EXPECT_EQ(read_file_bytes(path).find("/ToUnicode"), std::string::npos);
}

TEST(PdfWriterTextLayer, WordsLandOnTheirBoxes)
{
    for (const int dpi : {150, 300, 600}) {
        SCOPED_TRACE("dpi " + std::to_string(dpi));
        const auto path = make_temp_dir("bbox") / "text.pdf";
        const HeldPage page = page_with_words(kWords, dpi, 3);
        std::string error;
        ASSERT_TRUE(write_held(path, {page}, error)) << error;
        const std::string html = run_ok({"pdftotext", "-bbox", path.string(), "-"});
        const std::regex wordLine(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">");
        // These matches hold iterators into html, so html has to stay alive and unchanged while
        // they are read.
        std::vector<std::smatch> found;
        for (auto it = std::sregex_iterator(html.begin(), html.end(), wordLine);
             it != std::sregex_iterator(); ++it)
            found.push_back(*it);
        ASSERT_EQ(found.size(), page.words.size()) << html;
        // Pixels become points at 72 per inch: at 300 dpi the factor is 0.24, so a box at x 350
        // should start at 84 points.
        const double scale = 72.0 / dpi;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const PdfTextWord& word = page.words[i];
            const double xMin = std::stod(found[i][1]);
            const double xMax = std::stod(found[i][3]);
            const double yMin = std::stod(found[i][2]);
            const double yMax = std::stod(found[i][4]);
            EXPECT_NEAR(xMin, word.x * scale, 0.02) << "word " << i;
            // The right edge has just an upper bound, and the vertical check below asks only that
            // the middle falls inside the box, because poppler derives a word's height from font
            // metrics and not from the box.
            EXPECT_LE(xMax, (word.x + word.width) * scale + 0.02) << "word " << i;
            const double middle = (yMin + yMax) / 2;  // poppler measures from the top
            EXPECT_GT(middle, word.y * scale) << "word " << i;
            EXPECT_LT(middle, (word.y + word.height) * scale) << "word " << i;
        }
    }
}

TEST(PdfWriterTextLayer, WordsAFewPixelsApartAreExtractedApart)
{
    // Boxes as OCR gives them at 200 dpi: a few pixels apart, their heights following
    // ascenders and descenders.
    HeldPage page{make_grey_page(1700, 2200, 11), 1700, 2200, 200, 128, {}};
    // The narrowest gap is between details, ending at 413 + 85 = 498, and address, starting at
    // 503: 5 pixels, or 1.8 points at 200 dpi. Text fitted too wide would close it and join the
    // two words.
    page.words = {
        PdfTextWord{"Budget", 201, 262, 94, 33},  PdfTextWord{"number", 304, 263, 101, 24},
        PdfTextWord{"details", 413, 262, 85, 25}, PdfTextWord{"address", 503, 262, 102, 34},
        PdfTextWord{"for", 616, 262, 37, 25},     PdfTextWord{"number", 661, 262, 101, 29}};
    const auto path = make_temp_dir("gaps") / "text.pdf";
    std::string error;
    ASSERT_TRUE(write_held(path, {page}, error)) << error;
    EXPECT_EQ(
        split_words(run_ok({"pdftotext", path.string(), "-"})),
        (std::vector<std::string>{"Budget", "number", "details", "address", "for", "number"}));
}

TEST(PdfWriterTextLayer, EachTextLineIsExtractedAsOneLineInOrder)
{
    // The words of a scanned A4 letter page of 34 lines as OCR boxed them at 300 dpi: each
    // box follows its word's ink ("answer" spans the x-height, "supplier" ascender to
    // descender). One word per row: text, x, y, width, height.
    HeldPage page{make_grey_page(2481, 3507, 11), 2481, 3507, 300, 128, {}};
    std::istringstream rows(read_file_bytes(test_data_path("ocr_word_boxes_300dpi.tsv")));
    std::vector<std::string> texts;
    for (PdfTextWord word; rows >> word.text >> word.x >> word.y >> word.width >> word.height;) {
        texts.push_back(word.text);
        page.words.push_back(word);
    }
    ASSERT_EQ(page.words.size(), 298u);
    // PDF/A, whose /F1 declares the advances the words are fitted with.
    const auto path = make_temp_dir("lines") / "text.pdf";
    PdfExportOptions options;
    options.pdfA = true;
    std::string error;
    // The writer is called directly because write_held passes default options and this test needs
    // PDF/A.
    ASSERT_TRUE(PdfWriter::write_streaming_1bit_pdf(
        path.string(), 1,
        [&](int, PdfStreamedPage& streamed) {
            fill_streamed_page(page, streamed);
            return true;
        },
        options, error))
        << error;
    const std::string text = run_ok({"pdftotext", path.string(), "-"});
    EXPECT_EQ(split_words(text), texts) << text;
    std::istringstream extracted(text);
    int lines = 0;
    // Blank lines and the form feed ending the page are skipped, so the count covers lines with
    // text on them.
    for (std::string line; std::getline(extracted, line);)
        lines += line.find_first_not_of(" \f") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 34) << text;
}

// Makes a comma-decimal locale in a private folder and switches the process to it.
bool adopt_comma_decimal_locale(std::string& failure)
{
    const auto folder = make_temp_dir("locales");
    const CommandResult made = run_command(
        {"localedef", "-c", "-i", "de_DE", "-f", "UTF-8", (folder / "de_DE.UTF-8").string()});
    // The compiled file is checked instead of the exit code, because localedef can report failure
    // for mere warnings although -c made it write the locale.
    if (!std::filesystem::exists(folder / "de_DE.UTF-8" / "LC_NUMERIC")) {
        failure = "localedef failed: " + made.errors;
        return false;
    }
    // LOCPATH must be set before setlocale, which looks there for a folder with the locale's name.
    setenv("LOCPATH", folder.c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
    // glibc keeps the parsed LOCPATH for the life of the process.
    __lsan::ScopedDisabler keptByTheCLibrary;
#endif
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        failure = "setlocale refused the generated locale";
        return false;
    }
    // Streams take the global C++ locale when they are constructed, so setlocale alone would leave
    // them printing a dot.
    std::locale::global(std::locale("de_DE.UTF-8"));
    return true;
}

TEST(PdfWriterLocale, NumbersKeepTheDotUnderACommaDecimalLocale)
{
    std::string failure;
    ASSERT_TRUE(adopt_comma_decimal_locale(failure)) << failure;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    std::ostringstream stream;
    stream << 1.5;
    ASSERT_EQ(std::string(probe), "1,50") << "the locale must really use a decimal comma";
    ASSERT_EQ(stream.str(), "1,5");

    const auto path = make_temp_dir("locale") / "comma.pdf";
    std::string error;
    ASSERT_TRUE(write_held(path, {page_with_words(kWords, 200, 3)}, error)) << error;
    std::string report;
    EXPECT_EQ(qpdf_check(path, report), 0) << report;
    // 1700 by 2200 pixels at 200 dpi is 8.5 by 11 inches, hence 612 by 792 points.
    EXPECT_NE(read_file_bytes(path).find("/MediaBox [0 0 612.00 792.00]"), std::string::npos);
    const std::string content =
        run_ok({"qpdf", "--show-object=4", "--filtered-stream-data", path.string()});
    EXPECT_TRUE(content.starts_with("q 612.00 0 0 792.00 0 0 cm /Im0 Do Q\nBT\n3 Tr\n")) << content;
    // The first column starts at pixel 100, which is 100 * 72 / 200 = 36.00 points. The numbers
    // after it are the font size and the horizontal scaling, both with two decimals.
    EXPECT_TRUE(std::regex_search(
        content,
        std::regex("\n1 0 0 1 36\\.00 \\d+\\.\\d\\d Tm /F1 \\d+\\.\\d\\d Tf \\d+\\.\\d\\d Tz ")))
        << content;
    EXPECT_EQ(content.find(','), std::string::npos) << content;
    EXPECT_EQ(split_words(run_ok({"pdftotext", "-raw", path.string(), "-"})), kWords);
}

TEST(PdfWriterPaths, Utf8PathIsUsedAsBytes)
{
    const auto folder = make_temp_dir("utf8");
    const std::string name = "R\xC3\xA9sum\xC3\xA9 \xE2\x98\x83.pdf";
    const std::string path = folder.string() + "/" + name;
    std::string error;
    ASSERT_TRUE(write_held(path, {page_with_words({"a"}, 300, 1)}, error)) << error;
    // The listing must hold exactly this name, so a leftover temporary file or a re-encoded name
    // would fail here.
    EXPECT_EQ(folder_listing(folder), std::vector<std::string>{name});
    std::string report;
    EXPECT_EQ(qpdf_check(path, report), 0) << report;
}

}  // namespace
}  // namespace TessivoCore::Export
