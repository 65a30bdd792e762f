// What recognition adds to a run: the --ocr-dump rows, the per-page OCR lines, and the
// redaction of personal data in the page, its text layer, the dump and the colour layer.
#include "tests/cli/end_to_end/cli_run_fixture.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>

#include <QColor>
#include <QFont>
#include <QPainter>

#include <regex>
#include <sstream>

namespace TessivoTest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST_F(CliRun, OcrDumpHasAHeaderAndTwelveColumnsPerWordNumberedByKeptPage)
{
    writeSheet("a.png", smallSheet({"Alpha archive budget"}, 1));
    writeSheet("b.png", smallSheet({}, 2));
    writeSheet("c.png", smallSheet({"Closing contract notice"}, 3));
    const CommandResult run =
        run_cli({text("a.png"), text("b.png"), text("c.png"), "-o", text("out.pdf"), "--ocr",
                 "--skip-blank", "--ocr-dump", text("words.tsv"), "--ocr-stats"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;

    const std::vector<std::string> rows = linesOf(read_file_bytes(path("words.tsv")));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(
        rows[0],
        "page\tsource\tengine\tms\tbitonal\ttext\tconfidence\thandwritten\tx\ty\twidth\theight");
    const std::regex row(
        R"(([12])\t(a|c)\.png\twindows\t\d+\.\d\t0\t([^\t]+)\t-1\.000\t0(\t\d+\.\d){4})");
    std::string words;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(rows[i], match, row)) << rows[i];
        EXPECT_EQ(match[1] == "1", match[2] == "a") << "page numbers count kept pages: " << rows[i];
        words += match[3].str() + " ";
    }
    EXPECT_EQ(words, "Alpha archive budget Closing contract notice ");

    // One OCR line per kept page, numbered like the dump, and the summary's word count.
    const std::regex stats(R"(  \[OCR\] page ([12]): windows \d+ ms, 3 word\(s\)\n)");
    EXPECT_EQ(std::distance(std::sregex_iterator(run.output.begin(), run.output.end(), stats),
                            std::sregex_iterator()),
              2)
        << run.output;
    EXPECT_THAT(run.output, HasSubstr("OCR: Windows OCR on 2 page(s), 6 word(s), "));
}

// Without models the neural recogniser is never chosen; the warning says whether it was
// asked for by name. Sidecars need page text, so they choose an engine too.
TEST_F(CliRun, OcrEngineChoiceFallsBackToTheSystemOcrWithoutModels)
{
    writeSheet("a.png", smallSheet({"Alpha archive budget"}));
    std::filesystem::create_directory(path("models"));
    // Whatever is missing (the runtime, the models) is named first.
    const std::string fallback = "\\[WARN\\] [^\n]+\n([^[][^\n]*\n)*";
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string output;  // how standard output begins
        std::string errors;  // a regular expression
    };
    const Case cases[] = {
        {"auto",
         {"--ocr", "--ocr-engine", "auto"},
         "Tessivo CLI",
         fallback + "\\[WARN\\] Falling back to Windows OCR\\.\n"},
        {"neural by name",
         {"--ocr", "--ocr-engine", "neural"},
         "Tessivo CLI",
         fallback +
             "\\[WARN\\] Falling back to Windows OCR \\(--ocr-engine neural requested\\)\\.\n"},
        {"a sidecar without --ocr",
         {"--export-json", text("fields.json")},
         "OCR engine: Windows OCR (Windows.Media.Ocr)",
         ""},
        {"no text wanted", {}, "Tessivo CLI", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{text("a.png"), "-o", text("out.pdf"), "--models-dir",
                                           text("models")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CommandResult run = run_cli(arguments);
        EXPECT_EQ(run.exit_code, 0) << c.name << run.errors;
        EXPECT_EQ(run.output.rfind(c.output, 0), 0u) << c.name << run.output;
        EXPECT_THAT(run.errors, testing::MatchesRegex(c.errors)) << c.name;
        EXPECT_EQ(run.output.find("OCR: Windows OCR on 1 page(s)") != std::string::npos,
                  !c.options.empty())
            << c.name;
    }
}

class Redaction : public CliRun {
protected:
    void SetUp() override
    {
        CliRun::SetUp();
        writeSheet("pii.png",
                   smallSheet({"Please call 555-123-4567 soon", "My SSN is 123-45-6789 ok",
                               "Mail jane.doe@example.com now"}));
    }

    const std::vector<std::string> secrets_{"555-123-4567", "123-45-6789", "jane.doe@example.com"};
};

TEST_F(Redaction, BurnsTheBoxesAndKeepsTheWordsOutOfEveryText)
{
    const CommandResult run = run_cli({text("pii.png"), "-o", text("out/"), "-f", "both", "--ocr",
                                       "--redact-pii", "all", "--ocr-dump", text("words.tsv")});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_THAT(
        run.output,
        testing::ContainsRegex("Completed: 1 page\\(s\\) -> 1 document\\(s\\) in [0-9.]+ s "
                               "\\([0-9.]+ pages/s\\) • Burned [3-9] PII redaction box\\(es\\)\n"));

    const std::string layer = pdfText(path("out/pii.pdf"));
    const std::string dump = read_file_bytes(path("words.tsv"));
    for (const std::string& secret : secrets_) {
        EXPECT_THAT(layer, Not(HasSubstr(secret)));
        EXPECT_THAT(dump, Not(HasSubstr(secret)));
    }
    for (const char* word : {"Please", "soon", "SSN", "Mail", "now"}) {
        EXPECT_THAT(layer, HasSubstr(word));
        EXPECT_THAT(dump, HasSubstr(std::string("\t") + word + "\t"));
    }

    // Each of the three lines carries a solid black box wider than any letter.
    const std::vector<TiffPage> pages = readTiffPages(path("out/pii.tif"));
    ASSERT_EQ(pages.size(), 1u);
    const TiffPage& page = pages[0];
    int boxedLines = 0;
    for (int line = 0; line < 3; ++line) {
        // Letters of 25 px on baselines 40 px apart from 175 px down.
        const int top = 160 + 40 * line;
        bool boxed = false;
        for (int x = 150; x + 60 < page.width && !boxed; x += 4)
            boxed = page.ink(x, top, 60, 12) == 60 * 12;
        boxedLines += boxed;
    }
    EXPECT_EQ(boxedLines, 3);
}

TEST_F(Redaction, TheColourLayerOfAMixedRasterPageHidesTheSameAreas)
{
    const CommandResult run = run_cli(
        {text("pii.png"), "-o", text("mrc.pdf"), "-f", "mrc", "--ocr", "--redact-pii", "all"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_THAT(run.output, HasSubstr("[OK] Hybrid Color MRC PDF/A-2b -> "));

    // What a reader sees: the page rendered and read again shows none of the data.
    ASSERT_EQ(run_command({"pdftoppm", "-r", "150", "-gray", "-png", "-singlefile", text("mrc.pdf"),
                           text("seen")})
                  .exit_code,
              0);
    const CommandResult seen = run_command({"tesseract", text("seen.png"), "-"});
    ASSERT_EQ(seen.exit_code, 0) << seen.errors;
    EXPECT_THAT(seen.output, HasSubstr("Please"));
    for (const std::string& secret : secrets_) EXPECT_THAT(seen.output, Not(HasSubstr(secret)));
}

// Text that binarisation drops still shows in a mixed-raster page's colour layer: pale
// yellow on white, and red on a green panel of the same gray. Read back from the layer
// images themselves, channel by channel (a gray reading would miss the red on green too).
TEST_F(CliRun, ColourLayerKeepsNoDataThatTheOneBitPageLost)
{
    QImage page(2480, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(11811);  // 300 dpi
    page.setDotsPerMeterY(11811);
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(64);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(150, 200, QStringLiteral("Ordinary black print"));
        painter.setPen(QColor(255, 225, 0));
        painter.drawText(150, 420, QStringLiteral("Pale note 219-09-9999 here"));
        painter.fillRect(120, 540, 1700, 120, QColor(20, 150, 30));  // gray 97
        painter.setPen(QColor(220, 50, 50));                         // gray 101
        painter.drawText(150, 630, QStringLiteral("Call 555-123-4567 today"));
    }
    ASSERT_TRUE(page.save(QString::fromStdString(text("colour.png"))));

    const CommandResult run = run_cli(
        {text("colour.png"), "-o", text("mrc.pdf"), "-f", "mrc", "--ocr", "--redact-pii", "all"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    ASSERT_EQ(run_command({"pdfimages", "-all", text("mrc.pdf"), text("layer")}).exit_code, 0);

    // The page's first image is the background layer, the colour of everything the mask
    // calls paper; the foreground follows, drawn through the mask.
    const QImage layer = QImage(QString::fromStdString(text("layer-000.jpg")));
    ASSERT_EQ(layer.size(), QSize(827, 334));  // a third of the page
    const std::string seen = readColourChannels(layer, path("channel.png"));
    // The layer is read: the words beside the data are there (before the colour layer was
    // read for redaction, both numbers were too).
    for (const char* word : {"Pale", "note", "here"}) EXPECT_THAT(seen, HasSubstr(word));
    for (const char* secret : {"219-09", "9999", "555-123", "4567"})
        EXPECT_THAT(seen, Not(HasSubstr(secret))) << seen;
}

}  // namespace
}  // namespace TessivoTest
