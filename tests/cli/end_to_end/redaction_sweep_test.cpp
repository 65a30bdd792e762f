// Redaction that holds on every page: sheets skewed, fed turned, printed light on dark and
// with values wrapped over two lines go through --redact-pii all, and no planted value may
// be found in anything the run leaves: the text layer, the page images read again by
// Tesseract, the --ocr-dump rows, the JSON and CSV sidecars, the file names and the
// console.
#include "tests/cli/end_to_end/cli_run_fixture.h"
#include "tests/support/gui_application.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace TessivoTest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The digit groups of the planted values: none may be read anywhere after redaction.
const std::vector<std::string> kCardAndPhone = {"4539",  "1488", "0343", "6467",
                                                "(555)", "123-", "4567"};

struct SweepPage {
    std::string name;  // file name of the input, without extension
    ScanSheet sheet;
    bool lightOnDark = false;
};

ScanSheet cardAndPhoneSheet()
{
    ScanSheet sheet =
        smallSheet({"Please review the enclosed account statement", "Card: 4539 1488 0343 6467",
                    "Phone: (555) 123-4567", "Thank you for your business"});
    sheet.heightInches = 3.0;
    return sheet;
}

std::string signedName(double degrees)
{
    return (degrees < 0 ? "minus" : "plus") + std::to_string(int(std::lround(std::fabs(degrees))));
}

class RedactionSweep : public CliRun {
protected:
    // Writes the pages, runs them through --redact-pii all in one run and checks every
    // output for `secrets`; with `readEveryWay` the stored pages are also read by Tesseract
    // upside down and inverted.
    void runAndCheck(const std::vector<SweepPage>& pages, const std::vector<std::string>& secrets,
                     bool readEveryWay = false)
    {
        std::vector<std::string> arguments;
        ensure_gui_application();
        for (const SweepPage& page : pages) {
            QImage image = drawScanSheet(page.sheet);
            if (page.lightOnDark) image.invertPixels();
            ASSERT_TRUE(image.save(QString::fromStdString(text(page.name + ".png"))));
            arguments.push_back(text(page.name + ".png"));
        }
        const std::vector<std::string> options = {
            "-o",           text("out/"),   "-f",         "both",        "--ocr",
            "--redact-pii", "all",          "--ocr-dump", text("w.tsv"), "--export-json",
            text("f.json"), "--export-csv", text("f.csv")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const CommandResult run = run_cli(arguments);
        ASSERT_EQ(run.exit_code, 0) << run.errors;
        console_ = withoutTimes(run.output) + run.errors;

        const auto expectHidden = [&](const std::string& where, const std::string& seen) {
            for (const std::string& secret : secrets)
                EXPECT_THAT(seen, Not(HasSubstr(secret))) << where << " shows " << secret;
        };
        expectHidden("console", console_);
        expectHidden("dump", dumpedWords());
        expectHidden("JSON sidecar", read_file_bytes(path("f.json")));
        expectHidden("CSV sidecar", read_file_bytes(path("f.csv")));
        // The inputs form one document, named after the first.
        const std::string document = "out/" + pages.front().name;
        const std::string layer = pdfText(path(document + ".pdf"));
        EXPECT_EQ(std::count(layer.begin(), layer.end(), '\f'), std::ptrdiff_t(pages.size()));
        expectHidden("text layer", layer);
        const CommandResult seen = run_command({"tesseract", text(document + ".tif"), "-"});
        ASSERT_EQ(seen.exit_code, 0) << seen.errors;
        expectHidden("pages read by Tesseract", seen.output);
        if (readEveryWay) {
            // Pages kept as fed: Tesseract reads them only the way their text stands.
            const std::vector<TiffPage> stored = readTiffPages(path(document + ".tif"));
            for (std::size_t i = 0; i < stored.size(); ++i) {
                QImage image(stored[i].width, stored[i].height, QImage::Format_Grayscale8);
                for (int y = 0; y < image.height(); ++y)
                    std::copy_n(stored[i].pixels.data() + std::size_t(y) * image.width(),
                                image.width(), image.scanLine(y));
                QImage inverted = image;
                inverted.invertPixels();
                const std::string name = "page" + std::to_string(i + 1);
                ASSERT_TRUE(image.mirrored(true, true)
                                .save(QString::fromStdString(text(name + "_turned.png"))));
                ASSERT_TRUE(inverted.save(QString::fromStdString(text(name + "_inverted.png"))));
                for (const char* way : {"_turned.png", "_inverted.png"}) {
                    const CommandResult other = run_command({"tesseract", text(name + way), "-"});
                    ASSERT_EQ(other.exit_code, 0) << other.errors;
                    expectHidden(name + way + " read by Tesseract", other.output);
                }
            }
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_))
            expectHidden("file name", entry.path().filename().string());
    }

    // The text column of the --ocr-dump rows.
    std::string dumpedWords() const
    {
        std::string words;
        std::istringstream rows(read_file_bytes(path("w.tsv")));
        for (std::string row; std::getline(rows, row);) {
            std::istringstream fields(row);
            std::string field;
            for (int column = 0; column < 6 && std::getline(fields, field, '\t'); ++column) {
            }
            words += field + "\n";
        }
        return words;
    }

    std::string console_;
};

// The oracle tells a page that shows the values from one that does not.
TEST_F(RedactionSweep, TesseractReadsThePlantedValuesOnTheUnredactedSheet)
{
    writeSheet("plain.png", cardAndPhoneSheet());
    const CommandResult seen = run_command({"tesseract", text("plain.png"), "-"});
    ASSERT_EQ(seen.exit_code, 0) << seen.errors;
    EXPECT_THAT(seen.output, HasSubstr("4539 1488 0343 6467"));
    EXPECT_THAT(seen.output, HasSubstr("(555) 123-4567"));
}

// Skewed lines drift across their words' heights; the value must still be found whole.
TEST_F(RedactionSweep, SkewedSheetsFromMinus8To8Degrees)
{
    std::vector<SweepPage> pages;
    for (const double degrees : {-8.0, -6.0, -4.0, -2.0, 0.0, 2.0, 4.0, 6.0, 8.0}) {
        SweepPage page{"skew_" + signedName(degrees), cardAndPhoneSheet()};
        page.sheet.skewDegrees = degrees;
        pages.push_back(page);
    }
    runAndCheck(pages, kCardAndPhone);
}

// Sheets the engine cannot read as scanned: each is named in a warning and read the way
// its text stands, so the values are still found and burnt.
TEST_F(RedactionSweep, TurnedAndLightOnDarkSheetsAreReadAndNamed)
{
    std::vector<SweepPage> pages;
    for (const int turns : {1, 2, 3}) {
        SweepPage page{"turned_" + std::to_string(90 * turns), cardAndPhoneSheet()};
        page.sheet.quarterTurns = turns;
        pages.push_back(page);
    }
    pages.push_back({"light_on_dark", cardAndPhoneSheet(), true});
    runAndCheck(pages, kCardAndPhone, true);
    const std::pair<const char*, const char*> warnings[] = {
        {"turned_90", "reads only turned by 270 degrees"},
        {"turned_180", "reads better upside down"},
        {"turned_270", "reads only turned by 90 degrees"},
        {"light_on_dark", "is mostly dark"},
    };
    for (const auto& [name, warning] : warnings)
        EXPECT_THAT(console_,
                    testing::ContainsRegex(std::string("\\[WARN\\] Page [1-4] of '[^']*") + name +
                                           "\\.png' " + warning))
            << name;
}

// Values wrapped at a line end, and bare digits a label names.
TEST_F(RedactionSweep, WrappedAndLabelledValues)
{
    ScanSheet wrapped =
        smallSheet({"Card number 4539 1488", "0343 6467 is on file.", "Call (555) 123-",
                    "4567 today or mail john.doe@exam-", "ple.com before noon."});
    ScanSheet labelled =
        smallSheet({"SSN 078051120", "EIN 987654321", "Tel 2125550188", "SSN#219099999"});
    runAndCheck({{"wrapped", wrapped}, {"labelled", labelled}},
                {"4539", "1488", "0343", "6467", "(555)", "123-", "4567", "john", "doe@", "exam",
                 "078051120", "987654321", "2125550188", "219099999"});
}

// Values an attacker or a bad scan bends out of shape: a label glued to a card number, a
// card whose printed 5 reads as 9, an account number inside a longer run of groups and an
// address split at its at sign.
ScanSheet bentValuesSheet()
{
    return smallSheet({"CARD4539148803436467", "Card 9278-1492-0365-0717",
                       "IBAN DE63 3704 0044 0532 0131 32",
                       "Mail service @glenrock-consulting.eu today"});
}

const std::vector<std::string> kBentValues = {
    "4539", "1488", "0343", "6467", "9278", "1492",    "0365",     "0717",
    "DE63", "3704", "0044", "0532", "0131", "service", "glenrock", "consulting"};

TEST_F(RedactionSweep, TesseractReadsTheBentValuesOnTheUnredactedSheet)
{
    writeSheet("plain.png", bentValuesSheet());
    const CommandResult seen = run_command({"tesseract", text("plain.png"), "-"});
    ASSERT_EQ(seen.exit_code, 0) << seen.errors;
    for (const char* value : {"CARD4539148803436467", "9278-1492-0365-0717",
                              "DE63 3704 0044 0532 0131 32", "service @glenrock-consulting.eu"})
        EXPECT_THAT(seen.output, HasSubstr(value));
}

TEST_F(RedactionSweep, GluedMisreadLongerAndSplitValues)
{
    runAndCheck({{"bent", bentValuesSheet()}}, kBentValues);
    std::istringstream words(dumpedWords());
    for (std::string word; std::getline(words, word);)
        EXPECT_NE(word, "32") << "the last group of the IBAN is dumped";
}

}  // namespace
}  // namespace TessivoTest
