// Splitting a run into documents at barcode separator sheets drawn from zint symbols.
#include "tests/cli/end_to_end/cli_run_fixture.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>

namespace TessivoTest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class BarcodeSplitting : public CliRun {
protected:
    // A separator sheet carrying one symbol ("code128", "qr" ...) of `value`.
    void writeSeparator(const std::string& name, const char* symbology, const std::string& value)
    {
        std::string error;
        const ModuleGrid grid = zint_symbol({"-b", symbology, "-d", value}, &error);
        ASSERT_FALSE(grid.empty()) << error;
        ScanSheet sheet = smallSheet({});
        sheet.symbol = symbolImage(grid, grid.height == 1 ? 2 : 4, 90);
        writeSheet(name, sheet);
    }

    void writeContent(const std::string& name, unsigned seed)
    {
        writeSheet(name, smallSheet(sampleTextLines(seed, 2), seed));
    }

    // The page count of each TIFF document in `folder`, by file name.
    std::map<std::string, std::size_t> documents(const std::string& folder) const
    {
        std::map<std::string, std::size_t> found;
        for (const auto& entry : std::filesystem::directory_iterator(path(folder)))
            found[entry.path().filename().string()] = readTiffPages(entry.path()).size();
        return found;
    }
};

TEST_F(BarcodeSplitting, SeparatorSheetsNameTheDocumentsThatFollowThem)
{
    writeContent("in/01.png", 1);
    writeSeparator("in/02.png", "CODE128", "INV 7/A");
    writeContent("in/03.png", 3);
    writeContent("in/04.png", 4);
    writeSeparator("in/05.png", "QRCODE", "inv 7/a");
    writeSeparator("in/06.png", "CODE39", "INV-9");
    writeContent("in/07.png", 7);
    writeSeparator("in/08.png", "CODE128", "INV-LAST");

    const CommandResult removed = run_cli({text("in"), "-o", text("removed/report.tif"), "-f",
                                           "tiff", "--split-barcode", "--remove-separator"});
    ASSERT_EQ(removed.exit_code, 0) << removed.errors;
    EXPECT_EQ(removed.errors,
              "[WARN] Empty document after barcode separator 'inv_7_a' (followed immediately by "
              "separator 'INV-9' with 0 content pages).\n"
              "[WARN] Trailing barcode separator 'INV-LAST' had 0 following content pages.\n");
    // Several documents: folder output beside the named file.
    EXPECT_EQ(documents("removed"), (std::map<std::string, std::size_t>{
                                        {"01_001.tif", 1}, {"INV_7_A.tif", 2}, {"INV-9.tif", 1}}));

    // Kept separator sheets start their documents themselves; the prefix filter passes
    // INV-9 only (letter case ignored), so the other sheets stay ordinary pages.
    const CommandResult kept = run_cli({text("in"), "-o", text("kept/"), "-f", "tiff",
                                        "--split-barcode", "--barcode-prefix", "inv-"});
    ASSERT_EQ(kept.exit_code, 0) << kept.errors;
    EXPECT_EQ(kept.errors, "");
    EXPECT_EQ(documents("kept"), (std::map<std::string, std::size_t>{
                                     {"01_001.tif", 5}, {"INV-9.tif", 2}, {"INV-LAST.tif", 1}}));
    EXPECT_THAT(kept.output, HasSubstr("Completed: 8 page(s) -> 3 document(s)"));
}

// Under redaction a separator still splits, but a value holding personal data names
// nothing: not the file, the PDF's information or XMP title, the JSON, nor a console line.
TEST_F(BarcodeSplitting, SeparatorValuesWithPersonalDataAreNotUsedUnderRedaction)
{
    writeContent("in/01.png", 1);
    writeSeparator("in/02.png", "CODE128", "SSN 219-09-9999");
    writeContent("in/03.png", 3);
    writeSeparator("in/04.png", "CODE128", "INV-7");
    writeContent("in/05.png", 5);
    writeSeparator("in/06.png", "CODE128", "Mail jane.doe@example.com");
    writeContent("in/07.png", 7);
    writeSeparator("in/08.png", "CODE128", "Tel (555) 123-4567");

    const CommandResult run =
        run_cli({text("in"), "-o", text("out/"), "-f", "pdfa", "--split-barcode",
                 "--remove-separator", "--redact-pii", "all", "--export-json", text("f.json")});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    std::map<std::string, std::size_t> files;
    std::string written;  // every title and metadata stream the run wrote
    for (const auto& entry : std::filesystem::directory_iterator(path("out"))) {
        files[entry.path().filename().string()] = 1;
        for (const char* option : {"-isodates", "-meta"})
            written += run_command({"pdfinfo", option, entry.path().string()}).output;
    }
    EXPECT_EQ(files,
              (std::map<std::string, std::size_t>{
                  {"01_001.pdf", 1}, {"01_002.pdf", 1}, {"INV-7.pdf", 1}, {"01_004.pdf", 1}}));
    EXPECT_THAT(written, HasSubstr("<dc:title>"));  // the XMP is read
    EXPECT_THAT(written, HasSubstr("INV-7"));
    written += read_file_bytes(path("f.json")) + run.output + run.errors;
    for (const char* secret : {"219-09", "9999", "jane", "example.com", "123-4567"})
        EXPECT_THAT(written, Not(HasSubstr(secret))) << secret;
    EXPECT_EQ(run.errors,
              "[WARN] A barcode separator in '" + text("in/02.png") +
                  "' holds personal data; the document it begins gets a numbered name.\n"
                  "[WARN] A barcode separator in '" +
                  text("in/06.png") +
                  "' holds personal data; the document it begins gets a numbered name.\n"
                  "[WARN] A barcode separator in '" +
                  text("in/08.png") +
                  "' holds personal data; the document it begins gets a numbered name.\n"
                  "[WARN] Trailing barcode separator '(personal data withheld)' had 0 "
                  "following content pages.\n");
}

// A card number glued to its label is personal data in a separator value too: it names
// neither the file, the PDF's title, the sidecars' source nor a console line.
TEST_F(BarcodeSplitting, ACardNumberGluedToItsLabelIsWithheldFromNames)
{
    writeContent("in/01.png", 1);
    writeSeparator("in/02.png", "CODE128", "CARD4539148803436467");
    writeContent("in/03.png", 3);

    const CommandResult run = run_cli(
        {text("in"), "-o", text("out/"), "-f", "pdfa", "--split-barcode", "--remove-separator",
         "--redact-pii", "all", "--export-json", text("f.json"), "--export-csv", text("f.csv")});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    std::map<std::string, std::size_t> files;
    std::string written =
        read_file_bytes(path("f.json")) + read_file_bytes(path("f.csv")) + run.output + run.errors;
    for (const auto& entry : std::filesystem::directory_iterator(path("out"))) {
        files[entry.path().filename().string()] = 1;
        for (const char* option : {"-isodates", "-meta"})
            written += run_command({"pdfinfo", option, entry.path().string()}).output;
    }
    EXPECT_EQ(files, (std::map<std::string, std::size_t>{{"01_001.pdf", 1}, {"01_002.pdf", 1}}));
    EXPECT_THAT(written, HasSubstr("\"source_file\": \"01_002\""));
    for (const char* secret : {"4539", "1488", "0343", "6467"})
        EXPECT_THAT(written, Not(HasSubstr(secret))) << secret;
    EXPECT_THAT(run.errors, HasSubstr("[WARN] A barcode separator in '" + text("in/02.png") +
                                      "' holds personal data"));
}

// Kept separator sheets give the recogniser a few fragments that may score better upside
// down by chance: that alone must not name a sheet upside down, and a page that does read
// upside down is not said to have had anything burnt when nothing was found.
TEST_F(BarcodeSplitting, KeptSeparatorSheetsAreNotCalledUpsideDownUnderRedaction)
{
    writeContent("in/01.png", 1);
    writeSeparator("in/02.png", "CODE128", "INV-7");
    writeSeparator("in/03.png", "QRCODE", "INV-8");
    writeSeparator("in/04.png", "PDF417", "INV-9");
    ScanSheet turned = smallSheet(sampleTextLines(5, 2), 5);
    turned.quarterTurns = 2;
    writeSheet("in/05.png", turned);

    const CommandResult run = run_cli(
        {text("in"), "-o", text("out/"), "-f", "tiff", "--split-barcode", "--redact-pii", "all"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::string upsideDown = "' reads better upside down";
    for (const char* sheet : {"in/02.png", "in/03.png", "in/04.png"})
        EXPECT_THAT(run.errors, Not(HasSubstr(text(sheet) + upsideDown))) << sheet;
    EXPECT_THAT(run.errors, HasSubstr("[WARN] Page 5 of '" + text("in/05.png") + upsideDown +
                                      "; --redact-pii found no personal data that way.\n"));
}

TEST_F(BarcodeSplitting, WithoutSeparatorsTheOneDocumentIsNumbered)
{
    writeContent("a.png", 1);
    const CommandResult run =
        run_cli({text("a.png"), "-o", text("out/"), "-f", "tiff", "--split-barcode"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_THAT(run.output, HasSubstr("  [OK] CCITT G4 TIFF -> " + text("out/a_001.tif") + " ("));
}

}  // namespace
}  // namespace TessivoTest
