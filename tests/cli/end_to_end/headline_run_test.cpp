// The main job: a folder of skewed scans becomes one searchable PDF/A-2b (CCITT G4 page
// images, a text layer pdftotext reads), and the other output formats.
#include "tests/cli/end_to_end/cli_run_fixture.h"
#include "tests/core/writers/pdfa_preflight.h"
#include "tests/support/test_environment.h"
#include "tests/support/word_accuracy.h"

#include <QRegularExpression>

#include <gmock/gmock.h>

#include <regex>

namespace TessivoTest {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

class HeadlineRun : public CliRun {
protected:
    void SetUp() override
    {
        CliRun::SetUp();
        for (int i = 0; i < 2; ++i) {
            ScanSheet sheet = smallSheet(sampleTextLines(40 + i, 5), 40 + i);
            sheet.skewDegrees = i == 0 ? 2.0 : -1.5;
            sheet.speckles = 0.0002;
            lines_ << sheet.lines;
            writeSheet("scans/page" + std::to_string(i + 1) + ".png", sheet);
        }
    }

    QStringList lines_;
};

TEST_F(HeadlineRun, FolderOfScansBecomesOneSearchablePdfA)
{
    const std::string output = text("out/archive.pdf");
    const CommandResult run = run_cli({text("scans"), "-o", output, "--ocr", "--deskew"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_THAT(
        withoutTimes(run.output),
        MatchesRegex("OCR engine: Windows OCR \\(Windows\\.Media\\.Ocr\\)\n"
                     "Tessivo CLI v7\\.9\\.0 • Streaming 2 source file\\(s\\)\\.\\.\\.\n"
                     "  \\[OK\\] PDF/A-2b -> " +
                     output +
                     " \\([0-9]+ KB, 2 pages\\)\n"
                     "OCR: Windows OCR on 2 page\\(s\\), [0-9]+ word\\(s\\), # ms/page avg\n"
                     "Completed: 2 page\\(s\\) -> 1 document\\(s\\) in # s \\(# pages/s\\)\n"));

    // Two 1-bit CCITT G4 images, one per page.
    const CommandResult images = run_command({"pdfimages", "-list", output});
    ASSERT_EQ(images.exit_code, 0);
    std::regex ccitt(R"(\n\s+\d+\s+\d+\s+image\s+\d+\s+\d+\s+gray\s+1\s+1\s+ccitt\b)");
    EXPECT_EQ(std::distance(std::sregex_iterator(images.output.begin(), images.output.end(), ccitt),
                            std::sregex_iterator()),
              2)
        << images.output;

    // The text layer reads back the words drawn on the pages.
    const QString layer = QString::fromStdString(pdfText(output));
    EXPECT_GE(
        word_accuracy(lines_.join(QLatin1Char(' ')).split(QLatin1Char(' ')),
                      layer.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)),
        0.9)
        << layer.toStdString();

    EXPECT_EQ(run_command({"qpdf", "--check", output}).exit_code, 0);
    const CommandResult meta = run_command({"pdfinfo", "-meta", output});
    EXPECT_THAT(meta.output, testing::ContainsRegex("pdfaid:part(>|=\")2"));
    const std::vector<PreflightReport> reports = run_preflight({output});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(reports[0].unexpected_codes(false), testing::IsEmpty()) << reports[0].raw;
}

TEST_F(HeadlineRun, OtherFormatsAndTheirConsoleLines)
{
    // "both": a PDF/A with G4 pages and a G4 TIFF side by side, the PDF line first; an
    // output named like a PDF gives both files its base name.
    const CommandResult both =
        run_cli({text("scans"), "-o", text("both/report.pdf"), "-f", "both"});
    ASSERT_EQ(both.exit_code, 0) << both.errors;
    EXPECT_THAT(withoutTimes(both.output),
                HasSubstr("  [OK] PDF/A-2b -> " + text("both/report.pdf")));
    EXPECT_THAT(both.output, testing::ContainsRegex("pages\\)\n  \\[OK\\] CCITT G4 TIFF -> " +
                                                    text("both/report.tif") + " \\("));
    const std::vector<TiffPage> tiffPages = readTiffPages(path("both/report.tif"));
    ASSERT_EQ(tiffPages.size(), 2u);
    EXPECT_EQ(tiffPages[0].width, 1241);
    EXPECT_EQ(tiffPages[0].dpi, 150);
    EXPECT_EQ(run_command({"tiffinfo", text("both/report.tif")}).output.find("CCITT Group 4") !=
                  std::string::npos,
              true);

    // "tiff" to an exact file name; "pdf" is the one plain PDF.
    const CommandResult tiff = run_cli({text("scans"), "-o", text("one.tif"), "-f", "tiff"});
    ASSERT_EQ(tiff.exit_code, 0) << tiff.errors;
    EXPECT_THAT(tiff.output, HasSubstr("  [OK] CCITT G4 TIFF -> " + text("one.tif") + " ("));
    EXPECT_EQ(readTiffPages(path("one.tif")).size(), 2u);

    const CommandResult pdf = run_cli({text("scans/page1.png"), "-o", text("plain"), "-f", "pdf"});
    ASSERT_EQ(pdf.exit_code, 0) << pdf.errors;
    EXPECT_THAT(pdf.output, MatchesRegex("(.|\n)*  \\[OK\\] PDF -> " + text("plain/page1.pdf") +
                                         " \\([0-9]+ KB, 1 page\\)\n(.|\n)*"));
    EXPECT_THAT(run_command({"pdfinfo", "-meta", text("plain/page1.pdf")}).output,
                testing::Not(HasSubstr("pdfaid")));
}

}  // namespace
}  // namespace TessivoTest
