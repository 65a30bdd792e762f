// tessivo-cli's input and side-file checks as users meet them: the program run as a child
// process on a folder tree made by the test.
#include "tests/cli/run/cli_process.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace TessivoTest {
namespace {

using ::testing::HasSubstr;

class CliInputs : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = make_temp_dir("inputs");
        std::filesystem::create_directories(folder_ / "in" / "sub");
        for (const char* name : {"in/a.pdf", "in/sub/b.png", "in/notes.txt", "notes.txt"})
            ASSERT_TRUE(write_file_bytes(folder_ / name, "content"));
    }

    std::string path(const char* relative) const { return (folder_ / relative).string(); }

    std::filesystem::path folder_;
};

TEST_F(CliInputs, EndsAtTheFirstBadInputBeforeAnyOptionValue)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        std::string error;
    };
    const std::string missing = path("in/missing \xF0\x9F\x98\x80.pdf");
    const Case cases[] = {
        {"nothing at the path, shown as typed",
         {missing, path("notes.txt"), "-o", path("out")},
         2,
         "[ERROR] Input path not found: " + missing + "\n"},
        {"unsupported file named directly",
         {path("in"), path("notes.txt"), "-o", path("out"), "--dpi", "1"},
         2,
         "[ERROR] Unsupported input file type: " + path("notes.txt") + "\n"},
        {"no supported file in the end",
         {path("in/sub"), "-o", path("in")},
         1,
         "[ERROR] No supported document files (.pdf, .tif, .png, .jpg, .bmp) found.\n"},
    };
    for (const Case& c : cases) {
        const CommandResult result = run_cli(c.arguments);
        EXPECT_EQ(result.exit_code, c.exitCode) << c.name;
        EXPECT_EQ(result.errors, c.error) << c.name;
    }

    // A text file inside an input folder is passed over silently.
    const CommandResult folderRun = run_cli({path("in"), "-o", path("out")});
    EXPECT_EQ(folderRun.exit_code, 1);
    EXPECT_THAT(folderRun.output, HasSubstr("Streaming 2 source file(s)...\n"));
    EXPECT_EQ(folderRun.errors, decode_failure_line(path("in/a.pdf")));
}

TEST_F(CliInputs, RefusesSideFilesThatWouldOverwriteInputsOrOutputsAndTouchesNothing)
{
    std::filesystem::create_symlink(folder_ / "in", folder_ / "link");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {"dump is an input",
         {"--ocr-dump", path("in/a.pdf")},
         "[ERROR] --ocr-dump '" + path("in/a.pdf") +
             "' is an input file; choose a separate file.\n"},
        {"dump is an input through a link",
         {"--ocr-dump", path("link/sub/b.png")},
         "[ERROR] --ocr-dump '" + path("link/sub/b.png") +
             "' is an input file; choose a separate file.\n"},
        {"dump is the output",
         {"--ocr-dump", " " + path("out.pdf") + " "},
         "[ERROR] --ocr-dump '" + path("out.pdf") +
             "' is the --output path; choose a separate file.\n"},
        {"JSON is the output",
         {"--export-json", path("./out.pdf")},
         "[ERROR] --export-json '" + path("./out.pdf") +
             "' is the --output path; choose a separate file.\n"},
        {"CSV is an input",
         {"--export-csv", path("in/../in/a.pdf")},
         "[ERROR] --export-csv '" + path("in/../in/a.pdf") +
             "' is an input file; choose a separate file.\n"},
        {"JSON and CSV are one file",
         {"--export-json", path("fields"), "--export-csv", path("fields")},
         "[ERROR] --export-json and --export-csv name the same file '" + path("fields") +
             "'; choose separate files.\n"},
        {"dump and CSV are one file",
         {"--ocr-dump", path("words.tsv"), "--export-csv", path("link/../words.tsv")},
         "[ERROR] --ocr-dump and --export-csv name the same file '" + path("link/../words.tsv") +
             "'; choose separate files.\n"},
        // Checked after the option values, before the Bates start.
        {"clash before bates-start",
         {"--ocr-dump", path("in/a.pdf"), "--bates-start", "0"},
         "[ERROR] --ocr-dump '" + path("in/a.pdf") +
             "' is an input file; choose a separate file.\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{path("in"), "-o", path("out.pdf")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult result = run_cli(arguments);
        EXPECT_EQ(result.exit_code, 2) << c.name;
        EXPECT_EQ(result.errors, c.error) << c.name;
        EXPECT_EQ(read_file_bytes(folder_ / "in" / "a.pdf"), "content") << c.name;
        EXPECT_EQ(read_file_bytes(folder_ / "in" / "sub" / "b.png"), "content") << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "out.pdf")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "words.tsv")) << c.name;
    }

    // Different names on a case-sensitive file system are different files.
    const CommandResult distinct =
        run_cli({path("in"), "-o", path("out.pdf"), "--export-json", path("Fields.json"),
                 "--export-csv", path("fields.json")});
    EXPECT_EQ(distinct.errors, decode_failure_line(path("in/a.pdf")));
}

}  // namespace
}  // namespace TessivoTest
