// tessivo-cli's option surface as users meet it: the program run as a child process with
// real arguments, its standard output, standard error and exit code.
#include "tests/cli/run/cli_process.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace TessivoTest {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class CliOptions : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = make_temp_dir("options");
        input_ = (folder_ / "in.pdf").string();
        ASSERT_TRUE(write_file_bytes(input_, "%PDF-1.4\n"));
        output_ = (folder_ / "out.pdf").string();
    }

    CommandResult run(std::vector<std::string> extra) const
    {
        std::vector<std::string> arguments{"-i", input_, "-o", output_};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return run_cli(arguments);
    }

    std::filesystem::path folder_;
    std::string input_;
    std::string output_;
};

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;  // the whole of standard error
};

TEST_F(CliOptions, RefusesEachBadValueWithItsMessageAndExitCode2)
{
    const auto invalid = [](const char* option, const char* shown, const char* expected) {
        return std::string("[ERROR] Invalid --") + option + " '" + shown + "' (expected " +
               expected + ").\n";
    };
    const char* formats = "pdfa, pdf, mrc, tiff, or both";
    const char* styles = "crisp, clean, or faded";
    const char* thresholds = "light, medium, dark, or integer 15..245";
    const char* categories = "all, none, or comma list of ssn,card,email,phone";
    const char* engines = "windows, neural, icr, or auto";
    const char* bates = "integer 1..999999999999";
    const RefusalCase cases[] = {
        {"format shows the normalised value",
         {"--format", " JPG "},
         invalid("format", "jpg", formats)},
        {"format alias", {"-f", "tiff2"}, invalid("format", "tiff2", formats)},
        {"dpi below", {"--dpi", "49"}, invalid("dpi", "49", "integer 50..2400")},
        {"dpi above", {"--dpi", "2401"}, invalid("dpi", "2401", "integer 50..2400")},
        {"dpi shows the value as typed",
         {"--dpi", "Abc"},
         invalid("dpi", "Abc", "integer 50..2400")},
        {"dpi empty", {"--dpi", ""}, invalid("dpi", "", "integer 50..2400")},
        {"despeckle above", {"--despeckle", "4"}, invalid("despeckle", "4", "integer 0..3")},
        {"despeckle fraction", {"--despeckle", "1.5"}, invalid("despeckle", "1.5", "integer 0..3")},
        {"style", {"--style", "Bold"}, invalid("style", "bold", styles)},
        {"stroke", {"--stroke", " Heavy"}, invalid("stroke", "heavy", "thin, normal, or bold")},
        {"threshold below", {"--threshold", "14"}, invalid("threshold", "14", thresholds)},
        {"threshold above", {"--threshold", "246"}, invalid("threshold", "246", thresholds)},
        {"threshold word", {"--threshold", " Darker "}, invalid("threshold", "darker", thresholds)},
        {"redact-pii unknown word",
         {"--redact-pii", "SSN,fax"},
         invalid("redact-pii", "SSN,fax", categories)},
        {"redact-pii empty, as an unset variable gives",
         {"--redact-pii", ""},
         invalid("redact-pii", "", categories)},
        {"redact-pii blank", {"--redact-pii", "  "}, invalid("redact-pii", "  ", categories)},
        {"redact-pii blank piece",
         {"--redact-pii", "ssn, ,phone"},
         invalid("redact-pii", "ssn, ,phone", categories)},
        {"ocr-engine empty", {"--ocr-engine", ""}, invalid("ocr-engine", "", engines)},
        {"ocr-engine as typed",
         {"--ocr-engine", " Tesseract "},
         invalid("ocr-engine", " Tesseract ", engines)},
        {"icr-mode",
         {"--icr-mode", " Cursive2"},
         invalid("icr-mode", "cursive2", "auto, print, or handwriting")},
        {"ocr-device without OCR",
         {"--ocr-device", "TPU"},
         invalid("ocr-device", "tpu", "auto, gpu, or cpu")},
        {"bates-start 0 without prefix",
         {"--bates-start", "0"},
         invalid("bates-start", "0", bates)},
        {"bates-start above",
         {"--bates-start", "1000000000000"},
         invalid("bates-start", "1000000000000", bates)},
        {"bates-start text", {"--bates-start", "12x"}, invalid("bates-start", "12x", bates)},
        // Two bad values: the one checked first is reported.
        {"format before dpi",
         {"--dpi", "10", "--format", "jpg"},
         invalid("format", "jpg", formats)},
        {"style before threshold",
         {"--threshold", "5", "--style", "x"},
         invalid("style", "x", styles)},
        {"threshold before redact-pii",
         {"--redact-pii", "fax", "--threshold", "300"},
         invalid("threshold", "300", thresholds)},
        {"ocr-engine before icr-mode",
         {"--icr-mode", "x", "--ocr-engine", "y"},
         invalid("ocr-engine", "y", engines)},
        {"ocr-device before bates-start",
         {"--bates-start", "0", "--ocr-device", "tpu"},
         invalid("ocr-device", "tpu", "auto, gpu, or cpu")},
    };
    for (const RefusalCase& c : cases) {
        const CommandResult result = run(c.arguments);
        EXPECT_EQ(result.exit_code, 2) << c.name;
        EXPECT_EQ(result.errors, c.error) << c.name;
        EXPECT_EQ(result.output, "") << c.name;
    }
}

TEST_F(CliOptions, AcceptsValidValuesAtTheEdgesOfTheirRanges)
{
    const std::vector<std::vector<std::string>> accepted = {
        {"--format", "PDF-MRC"},
        {"-f", " Both "},
        {"--dpi", "50"},
        {"--dpi", "2400"},
        {"--despeckle", "3"},
        {"--style", "receipt"},
        {"--style", " CLEAN "},
        {"--stroke", "BOLD"},
        {"--threshold", "15"},
        {"--threshold", "245"},
        {"--threshold", " DARK "},
        {"--redact-pii", "all"},
        {"--redact-pii", "SSN, Email"},
        {"--ocr-engine", "AUTO"},
        {"--ocr-engine", "icr"},
        {"--icr-mode", "hw"},
        {"--ocr-device", "npu"},
        {"--bates-start", "999999999999"},
        {"--bates-prefix", " EXH- "},
        {"--ocr", "--deskew", "--auto-orient", "--skip-blank", "--split-barcode",
         "--remove-separator", "--ocr-stats", "--clean-borders", "--crop-borders",
         "--remove-punch-holes", "--suppress-bleed"},
    };
    for (const auto& arguments : accepted) {
        const CommandResult result = run(arguments);
        EXPECT_EQ(result.exit_code, 1) << arguments[0] << " " << arguments[1];
        EXPECT_THAT(result.errors, EndsWith(decode_failure_line(input_))) << arguments[0];
        EXPECT_THAT(result.output, HasSubstr("Streaming 1 source file(s)...\n"));
        EXPECT_FALSE(std::filesystem::exists(output_)) << arguments[0];
    }
}

TEST_F(CliOptions, WarnsAboutAMissingModelFolderAndGoesOn)
{
    const CommandResult result =
        run({"--models-dir", "  /nowhere/mod\xC3\xA8les \xF0\x9F\x98\x80  "});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(
        result.errors,
        StartsWith(
            "[WARN] --models-dir '/nowhere/mod\xC3\xA8les \xF0\x9F\x98\x80' does not exist.\n" +
            decode_failure_line(input_)));

    EXPECT_EQ(run({"--models-dir", folder_.string()}).errors, decode_failure_line(input_));
}

TEST_F(CliOptions, VersionWinsWhereverItAppears)
{
    const std::vector<std::vector<std::string>> lines = {
        {"--version"},
        {"-v"},
        {"--dpi", "1", "--version", "--frob"},          // before any other test
        {"--barcode-prefix", "-v", "--format", "jpg"},  // even as another option's value
        {"-vh"},                                        // compacted: the parser reads -v and -h
        {"--help", "--version"},
    };
    for (const auto& extra : lines) {
        for (const bool withInputs : {true, false}) {
            const CommandResult result = withInputs ? run(extra) : run_cli(extra);
            EXPECT_EQ(result.exit_code, 0) << extra[0];
            EXPECT_EQ(result.output, "tessivo-cli 7.9.0\n") << extra[0];
            EXPECT_EQ(result.errors, "") << extra[0];
        }
    }
}

TEST_F(CliOptions, HelpGoesToStandardOutputAndAMissingInputToStandardError)
{
    for (const char* flag : {"-h", "--help", "-?"}) {
        const CommandResult result = run({flag, "--dpi", "1"});
        EXPECT_EQ(result.exit_code, 0) << flag;
        EXPECT_THAT(result.output, StartsWith("Usage: " + cli_path() + " [options] [inputs...]\n"))
            << flag;
        EXPECT_EQ(result.errors, "") << flag;
    }
    const std::string help = run({"--help"}).output;

    const CommandResult noInput = run_cli({"--dpi", "1", "-o", output_});
    EXPECT_EQ(noInput.exit_code, 1);
    EXPECT_EQ(noInput.output, "");
    EXPECT_EQ(noInput.errors, help);

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string errorStart;
    };
    const Case failures[] = {
        {"no output, other values bad too",
         {input_, "--dpi", "1"},
         "[ERROR] Missing required --output <file_or_dir> argument.\n"},
        {"blank output",
         {input_, "-o", "  "},
         "[ERROR] Missing required --output <file_or_dir> argument.\n"},
        {"unknown option",
         {input_, "-o", output_, "--frob"},
         "[ERROR] Unknown option 'frob'.\n\n" + help},
        {"missing value",
         {input_, "-o", output_, "--dpi"},
         "[ERROR] Missing value after '--dpi'.\n\n" + help},
        {"value for a flag",
         {input_, "-o", output_, "--ocr=yes"},
         "[ERROR] Unexpected value after '--ocr'.\n\n" + help},
    };
    for (const Case& c : failures) {
        const CommandResult result = run_cli(c.arguments);
        EXPECT_EQ(result.exit_code, 1) << c.name;
        EXPECT_EQ(result.errors, c.errorStart) << c.name;
        EXPECT_EQ(result.output, "") << c.name;
    }
}

// The help text's layout is the parser's; its content and order are the program's.
TEST_F(CliOptions, HelpListsEveryOptionInOrderWithItsDescription)
{
    const char* const entries[] = {
        "Tessivo(R) Razizizode Headless Batch Processor (AVX2 1-Bit Enhancement, CCITT G4 "
        "PDF/A-2b, OCR, PII Redaction & Barcode Splitting)",
        "-h, --help, -? Displays help on commandline options.",
        "-v, --version Displays version information.",
        "-i, --input <path> Input file or folder (repeatable; positional paths also accepted).",
        "-o, --output <path> Output file path or output directory.",
        "-f, --format <fmt> Output format: pdfa (default), pdf, mrc (Hybrid Color MRC PDF/A-2b), "
        "tiff, or both.",
        "--dpi <dpi> PDF render / fallback DPI (default: 300).",
        "--style <style> Enhancement style: crisp (default), clean, or faded.",
        "--stroke <stroke> Stroke weight: thin (default), normal, or bold.",
        "--despeckle <px> Pepper noise despeckle box size: 0..3 (default: 0).",
        "--threshold <val> Threshold preset (light|medium|dark) or fixed integer 15..245 "
        "(default: medium).",
        "--auto-orient Auto-detect 0/90/180/270 upright page orientation.",
        "--deskew Auto-deskew crooked pages (+/-12 deg).",
        "--clean-borders Whiten dark scanner margin borders.",
        "--crop-borders Auto-crop dark scanner margin borders.",
        "--remove-punch-holes Fill binder punch holes along page margins.",
        "--suppress-bleed Suppress duplex reverse-side ink bleed-through.",
        "--skip-blank Automatically drop blank pages (< 0.15% ink).",
        "--ocr Embed invisible searchable OCR text layer (/Tr 3).",
        "--ocr-engine <engine> OCR engine: windows (default, Windows.Media.Ocr), neural|icr "
        "(Offline Neural ICR: print + handwriting), or auto.",
        "--icr-mode <mode> Neural ICR recognizer stages: auto (default; cursive specialist on "
        "low-confidence lines), print, or handwriting.",
        "--ocr-device <device> Neural ICR device: auto (default; DirectML GPU/NPU, else CPU), "
        "gpu, or cpu.",
        "--models-dir <path> Neural ICR model folder (default: TESSIVO_MODELS_DIR or "
        "%LOCALAPPDATA%\\Tessivo\\models).",
        "--ocr-dump <file> Write recognized words (page, engine, text, confidence, box) to a "
        "UTF-8 TSV file.",
        "--ocr-stats Print per-page OCR latency (and Neural ICR per-stage timings).",
        "--redact-pii <cats> Auto-redact PII categories (all or comma list: "
        "ssn,card,email,phone).",
        "--split-barcode Split & auto-name output documents on Code 128, Code 39, QR Code, or "
        "PDF417 barcodes.",
        "--barcode-prefix <prefix> Optional prefix filter for --split-barcode (e.g., INV-).",
        "--remove-separator Remove dedicated barcode cover sheets when --split-barcode is "
        "active.",
        "--export-json <file> Export structured invoice/receipt fields & line items to a JSON "
        "file.",
        "--export-csv <file> Export structured invoice/receipt fields & line items to a CSV "
        "spreadsheet.",
        "--bates-prefix <prefix> Burn Bates numbering stamp with prefix (e.g., EXH-).",
        "--bates-start <num> Starting Bates sequence number (default: 1).",
        "inputs Input document files or directories.",
    };
    // Wrapped lines and column padding collapse to single spaces.
    const std::string help =
        std::regex_replace(run({"--help"}).output, std::regex("\\s+"), std::string(" "));
    std::size_t from = 0;
    for (const char* entry : entries) {
        const std::size_t at = help.find(entry, from);
        EXPECT_NE(at, std::string::npos) << "missing or out of order: " << entry;
        if (at != std::string::npos) from = at + 1;
    }
}

}  // namespace
}  // namespace TessivoTest
