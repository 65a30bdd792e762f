// tessivo-cli's input and side-file checks as users meet them: the program run as a child
// process on a folder tree made by the test.
#include "tests/cli/run/cli_process.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>

namespace TessivoTest {
namespace {

using ::testing::HasSubstr;

// The tree holds two files of supported types, in/a.pdf and in/sub/b.png, and two text files. All
// contain the word "content", so none can be decoded: a run on the folder that gets past every
// check still ends with the decode failure of in/a.pdf, which the tests use as the sign that the
// checks let it through.
class CliInputs : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = make_temp_dir("inputs");
        std::filesystem::create_directories(folder_ / "in" / "sub");
        for (const char* name : {"in/a.pdf", "in/sub/b.png", "in/notes.txt", "notes.txt"})
            ASSERT_TRUE(write_file_bytes(folder_ / name, "content"));
    }

    // The parts are joined but not normalised, so "link/../words.tsv" reaches the program, and the
    // expected message, just as written.
    std::string path(const char* relative) const { return (folder_ / relative).string(); }

    std::filesystem::path folder_;
};

// Some cases hold more than one fault, and the single expected line shows which is reported: a
// missing path wins over the text file after it, and the unsupported file over the --dpi value.
TEST_F(CliInputs, EndsAtTheFirstBadInputBeforeAnyOptionValue)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        std::string error;
    };
    // The four escaped bytes are one UTF-8 character that takes two UTF-16 units in a QString; the
    // message must give back the same four bytes.
    const std::string missing = path("in/missing \xF0\x9F\x98\x80.pdf");
    // A FIFO would block the decoder for ever; the renderer would read a large PDF whole.
    ASSERT_EQ(::mkfifo(path("pipe.pdf").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(path("in/pipe.pdf").c_str(), 0600), 0);
    ASSERT_TRUE(write_file_bytes(path("big.pdf"), "%PDF-1.4\n"));
    // Growing the file to 1025 * 1048576 bytes puts it 1 MB over the limit without writing that
    // much data, as file systems with sparse files leave a hole.
    std::filesystem::resize_file(path("big.pdf"), 1025 * std::uintmax_t(1048576));
    // The last case looks odd, since in/sub does hold b.png. Its output folder in encloses the
    // input, and the file is not counted; the folder run below, with its output elsewhere, counts
    // the same file.
    const Case cases[] = {
        {"nothing at the path, shown as typed",
         {missing, path("notes.txt"), "-o", path("out")},
         2,
         "[ERROR] Input path not found: " + missing + "\n"},
        {"unsupported file named directly",
         {path("in"), path("notes.txt"), "-o", path("out"), "--dpi", "1"},
         2,
         "[ERROR] Unsupported input file type: " + path("notes.txt") + "\n"},
        {"FIFO named directly",
         {path("in"), path("pipe.pdf"), "-o", path("out")},
         2,
         "[ERROR] Input is not a regular file: " + path("pipe.pdf") + "\n"},
        {"PDF above the size limit",
         {path("big.pdf"), "-o", path("out")},
         2,
         "[ERROR] Input file too large: " + path("big.pdf") +
             " (1025 MB; a PDF input may have at most 1024 MB).\n"},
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

    // A text file or a FIFO inside an input folder is passed over silently.
    const CommandResult folderRun = run_cli({path("in"), "-o", path("out")});
    EXPECT_EQ(folderRun.exit_code, 1);
    EXPECT_THAT(folderRun.output, HasSubstr("Streaming 2 source file(s)...\n"));
    EXPECT_EQ(folderRun.errors, decode_failure_line(path("in/a.pdf")));
}

// A page above the pixel budget would take gigabytes on its way through the run; it is
// refused from its declared size, named with the limit.
TEST_F(CliInputs, APageAboveThePixelBudgetEndsTheRunNamingPageAndLimit)
{
    // 10001 * 10000 is 100010000 pixels, 10000 over the limit. At one bit a pixel the test's own
    // image needs only about 12.5 MB.
    QImage page(10001, 10000, QImage::Format_Mono);
    page.fill(1);
    ASSERT_TRUE(page.save(QString::fromStdString(path("poster.png"))));
    const CommandResult result = run_cli({path("poster.png"), "-o", path("out.pdf")});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.errors, "[ERROR] Page 1 of '" + path("poster.png") +
                                 "' is 10001 x 10000 pixels, above the limit of 100 megapixels "
                                 "a page; scan it at a lower resolution.\n");
    EXPECT_FALSE(std::filesystem::exists(path("out.pdf")));
}

// Linux names are bytes; a name that is not UTF-8 reaches no file through the run's
// Unicode paths, so it is named instead of skipped without a word or reported missing.
TEST_F(CliInputs, NamesThatAreNotUtf8AreNamedNotLost)
{
    // A lone byte E9 is not valid UTF-8, which would need continuation bytes after it. In the
    // expected messages it is shown as the four characters \xE9.
    std::filesystem::create_directories(path("in/caf\xE9"));
    std::filesystem::create_directories(path("in/.hidden"));
    // Only the first two lead to a warning, the second by its folder, which is named once instead
    // of its content. \xFF.txt is of no supported type, .hidden is passed over with what it holds,
    // and the last name is valid, C3 A9 being a proper two-byte character.
    for (const char* name : {"in/r\xE9sum\xE9.pdf", "in/caf\xE9/c.png", "in/\xFF.txt",
                             "in/.hidden/\xE9.pdf", "in/sub/ok \xC3\xA9.png"})
        ASSERT_TRUE(write_file_bytes(path(name), "content"));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        std::string error;
    };
    // The same bad name weighs differently by where it is met: inside an input folder it is
    // skipped with a warning and the run goes on to in/a.pdf, while on the command line it ends
    // the run with 2.
    const Case cases[] = {
        {"folder input: each unreadable supported file or folder is named",
         {path("in"), "-o", path("out")},
         1,
         "[WARN] Skipped '" + path("in/caf") +
             "\\xE9': its name is not valid UTF-8; rename it to include it.\n"
             "[WARN] Skipped '" +
             path("in/r") +
             "\\xE9sum\\xE9.pdf': its name is not valid UTF-8; rename it to include it.\n" +
             decode_failure_line(path("in/a.pdf"))},
        {"input named directly",
         {path("in/r\xE9sum\xE9.pdf"), "-o", path("out")},
         2,
         "[ERROR] Argument '" + path("in/r") +
             "\\xE9sum\\xE9.pdf' is not valid UTF-8; give paths and values in UTF-8 (rename "
             "the file).\n"},
        {"output",
         {path("in/a.pdf"), "-o", path("out\xE9.pdf")},
         2,
         "[ERROR] Argument '" + path("out") +
             "\\xE9.pdf' is not valid UTF-8; give paths and values in UTF-8 (rename the "
             "file).\n"},
    };
    for (const Case& c : cases) {
        const CommandResult result = run_cli(c.arguments);
        EXPECT_EQ(result.exit_code, c.exitCode) << c.name;
        EXPECT_EQ(result.errors, c.error) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path("out\xE9.pdf"))) << c.name;
    }
}

// The input is the whole folder in, so a side file can clash with a file that was not itself named
// on the command line. The names reach the same file by a folder link, a hard link, "./", ".." or
// blanks around them, and each must be seen through.
TEST_F(CliInputs, RefusesSideFilesThatWouldOverwriteInputsOrOutputsAndTouchesNothing)
{
    std::filesystem::create_symlink(folder_ / "in", folder_ / "link");
    // A hard link has a path of its own and nothing to resolve, so only comparing the files
    // themselves, not their paths, shows that hard.pdf is in/a.pdf.
    std::filesystem::create_hard_link(folder_ / "in" / "a.pdf", folder_ / "hard.pdf");
    ASSERT_EQ(::mkfifo(path("pipe.tsv").c_str(), 0600), 0);
    std::filesystem::create_directories(folder_ / "folder.json");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string error;
    };
    // out.pdf, fields and words.tsv do not exist yet, so these clashes have to be found from the
    // paths alone.
    const Case cases[] = {
        {"dump is an input",
         {"--ocr-dump", path("in/a.pdf")},
         "[ERROR] --ocr-dump '" + path("in/a.pdf") +
             "' is an input file; choose a separate file.\n"},
        {"dump is an input through a link",
         {"--ocr-dump", path("link/sub/b.png")},
         "[ERROR] --ocr-dump '" + path("link/sub/b.png") +
             "' is an input file; choose a separate file.\n"},
        {"dump is a hard link of an input",
         {"--ocr-dump", path("hard.pdf")},
         "[ERROR] --ocr-dump '" + path("hard.pdf") +
             "' is an input file; choose a separate file.\n"},
        {"dump is a FIFO",
         {"--ocr-dump", path("pipe.tsv")},
         "[ERROR] --ocr-dump '" + path("pipe.tsv") +
             "' is not a regular file; choose a separate file.\n"},
        {"JSON is a folder",
         {"--export-json", path("folder.json")},
         "[ERROR] --export-json '" + path("folder.json") +
             "' is not a regular file; choose a separate file.\n"},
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
    // The decode failure is the only error, so the two names passed the clash check and the run
    // went on to read its input.
    EXPECT_EQ(distinct.errors, decode_failure_line(path("in/a.pdf")));
}

}  // namespace
}  // namespace TessivoTest
