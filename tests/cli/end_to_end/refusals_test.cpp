// Every way a run refuses or fails, with its message and exit code, and what stays on
// disk: nothing new, and no earlier file lost.
#include "tests/cli/end_to_end/cli_run_fixture.h"
#include "tests/support/documents/test_tiff.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TessivoTest {
namespace {

using ::testing::HasSubstr;

// Every test starts with a readable scan in in/, so a run on that folder has at least one good
// input and fails only for what the test adds to it.
class Refusals : public CliRun {
protected:
    void SetUp() override
    {
        CliRun::SetUp();
        writeSheet("in/scan.png", smallSheet({"Quarterly report of the board"}));
    }
};

TEST_F(Refusals, OutputNamesThatWouldDestroyAFileEndTheRunWithExitCode2)
{
    ASSERT_TRUE(write_file_bytes(path("report.tif"), "earlier"));
    ASSERT_TRUE(write_file_bytes(path("report.pdf"), "earlier"));
    // link/scan.png and in/scan.png are one file under two spellings, so comparing the path texts
    // would not show that the output is the input.
    std::filesystem::create_directory_symlink(path("in"), path("link"));
    const std::string scan = text("in/scan.png");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string error;
    };
    // The messages show the path as it was typed: the link case expects link/scan.png, not the
    // in/scan.png it leads to.
    const Case cases[] = {
        {"a TIFF name for a PDF",
         {"-o", text("report.tif"), "-f", "pdf"},
         "[ERROR] Output file extension '.tif' conflicts with --format 'pdf'. Use a matching "
         "extension or pass an output directory.\n"},
        {"a PDF name for a TIFF",
         {"-o", text("report.pdf"), "-f", "tif"},
         "[ERROR] Output file extension '.pdf' conflicts with --format 'tif'. Use a matching "
         "extension or pass an output directory.\n"},
        {"the output is the input",
         {"-o", scan, "-f", "pdf"},
         "[ERROR] Refusing to overwrite source input file '" + scan +
             "' in-place; specify a separate output file or folder.\n"},
        {"the output is the input through a folder link",
         {"-o", text("link/scan.png"), "-f", "pdf"},
         "[ERROR] Refusing to overwrite source input file '" + text("link/scan.png") +
             "' in-place; specify a separate output file or folder.\n"},
        {"a dump file that cannot be made",
         {"-o", text("out.pdf"), "--ocr-dump", text("missing/words.tsv")},
         "[ERROR] Cannot write --ocr-dump file '" + text("missing/words.tsv") + "'.\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{scan};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult run = run_cli(arguments);
        EXPECT_EQ(run.exit_code, 2) << c.name;
        EXPECT_EQ(run.errors, c.error) << c.name;
        EXPECT_EQ(read_file_bytes(path("report.tif")), "earlier") << c.name;
        EXPECT_EQ(read_file_bytes(path("report.pdf")), "earlier") << c.name;
        EXPECT_FALSE(std::filesystem::exists(path("out.pdf"))) << c.name;
    }
    // The sheet is drawn again and compared with the file on disk, to show that its pixels are
    // unchanged. QImage equality also looks at the format, hence the conversion.
    EXPECT_EQ(drawScanSheet(smallSheet({"Quarterly report of the board"})),
              QImage(QString::fromStdString(scan)).convertToFormat(QImage::Format_Grayscale8));
}

// Every output, the document as the sidecars and the dump, keeps one rule for what stands at
// its path: a file the user may not write, or another user's file in a shared folder, is
// refused before anything is written, as root too; a symbolic link is replaced, never
// written through.
TEST_F(Refusals, OutputsReplaceOnlyWhatTheUserMayAndNeverWriteThroughALink)
{
    // chown takes a plain number, so no account with this id has to exist on the machine.
    constexpr uid_t kOtherUser = 54321;
    // Giving a file away needs root. Mode bits do not hold root back either, so for root the
    // read-only refusals must come from a check of the mode, not from a failed open.
    const bool root = ::geteuid() == 0;
    // Mode 01777 makes this folder like /tmp: everyone may create files in it, but the sticky bit
    // lets only a file's owner, the folder's owner or root rename or remove one. chmod sets it
    // because it is not subject to the umask.
    std::filesystem::create_directories(path("shared"));
    ::chmod(text("shared").c_str(), 01777);
    std::filesystem::create_directories(path("own"));
    // Puts an earlier file in place with a given mode and owner. The content is written before the
    // mode is set, since an ordinary user could not open a 0444 file for writing.
    const auto plant = [&](const std::string& name, mode_t mode, bool otherUser) {
        EXPECT_TRUE(write_file_bytes(path(name), "earlier")) << name;
        EXPECT_EQ(::chmod(text(name).c_str(), mode), 0) << name;
        if (otherUser) {
            EXPECT_EQ(::chown(text(name).c_str(), kOtherUser, kOtherUser), 0) << name;
        }
    };
    struct Case {
        const char* name;
        const char* option;  // "-o" or the side file's option
        const char* file;
        mode_t mode;
        bool otherUser;  // owned by another user: built only as root
        const char* reason;
    };
    // own/theirs.pdf and shared/theirs.pdf are refused for different reasons. Mode 0644 gives
    // others no right to write, while 0666 does, so in the shared folder only the ownership is
    // left to refuse on.
    const Case cases[] = {
        {"a read-only document", "-o", "own/locked.pdf", 0444, false, "the file is read-only"},
        {"a read-only JSON file", "--export-json", "own/locked.json", 0444, false,
         "the file is read-only"},
        {"a read-only CSV file", "--export-csv", "own/locked.csv", 0400, false,
         "the file is read-only"},
        {"a read-only dump", "--ocr-dump", "own/locked.tsv", 0444, false, "the file is read-only"},
        {"another user's document", "-o", "own/theirs.pdf", 0644, true,
         "the file belongs to another user and is not writable by you"},
        {"another user's document in a shared folder", "-o", "shared/theirs.pdf", 0666, true,
         "it belongs to another user in a shared folder"},
        {"another user's JSON file in a shared folder", "--export-json", "shared/theirs.json", 0666,
         true, "it belongs to another user in a shared folder"},
        {"another user's dump in a shared folder", "--ocr-dump", "shared/theirs.tsv", 0666, true,
         "it belongs to another user in a shared folder"},
    };
    for (const Case& c : cases) {
        if (c.otherUser && !root) continue;  // only root can give a file away
        plant(c.file, c.mode, c.otherUser);
        // For -o the case's file is the document itself. For a side file the document goes to
        // out.pdf, which does not exist yet, so finding it after the run would mean that the
        // document was written in spite of the refusal.
        const bool document = std::string(c.option) == "-o";
        std::vector<std::string> arguments{text("in/scan.png"), "-o",
                                           document ? text(c.file) : text("out.pdf")};
        if (!document) arguments.insert(arguments.end(), {c.option, text(c.file)});
        const CommandResult run = run_cli(arguments);
        EXPECT_EQ(run.exit_code, 2) << c.name;
        const std::string expected =
            document ? "[ERROR] Refusing to replace '" + text(c.file) + "': " + c.reason +
                           "; specify a separate output file or folder.\n"
                     : std::string("[ERROR] ") + c.option + " '" + text(c.file) +
                           "' cannot be replaced: " + c.reason + "; choose another file.\n";
        EXPECT_EQ(run.errors, expected) << c.name;
        EXPECT_EQ(read_file_bytes(path(c.file)), "earlier") << c.name;
        EXPECT_FALSE(std::filesystem::exists(path("out.pdf"))) << c.name;
    }

    // Links at every output's path, to files the user may write and to one that is read-only:
    // each link is replaced by the output, and no file a link led to changes.
    struct Link {
        const char* option;
        const char* name;
        const char* target;
        mode_t targetMode;
    };
    // csv.txt is the read-only target. The run must still succeed, because replacing a link needs
    // rights over the folder that holds it, not over the file it points to.
    const Link links[] = {{"-o", "own/doc.pdf", "doc.txt", 0644},
                          {"--export-json", "own/fields.json", "json.txt", 0644},
                          {"--export-csv", "own/fields.csv", "csv.txt", 0444},
                          {"--ocr-dump", "own/words.tsv", "dump.txt", 0644}};
    std::vector<std::string> arguments{text("in/scan.png")};
    for (const Link& link : links) {
        plant(link.target, link.targetMode, false);
        std::filesystem::create_symlink(path(link.target), path(link.name));
        arguments.insert(arguments.end(), {link.option, text(link.name)});
    }
    const CommandResult run = run_cli(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    for (const Link& link : links) {
        // is_symlink looks at the name itself, while file_size follows a link. A link left in
        // place would pass the size check with the 7 bytes of "earlier", so the first check is the
        // one that proves the replacement.
        EXPECT_FALSE(std::filesystem::is_symlink(path(link.name))) << link.name;
        EXPECT_GT(std::filesystem::file_size(path(link.name)), 0u) << link.name;
        EXPECT_EQ(read_file_bytes(path(link.target)), "earlier") << link.target;
    }

    // Another user's link in a shared folder is theirs to keep.
    if (!root) return;
    std::filesystem::create_symlink(path("json.txt"), path("shared/link.json"));
    // lchown changes the owner of the link itself; chown would follow it and give json.txt away,
    // leaving a link that still belongs to the user.
    ASSERT_EQ(::lchown(text("shared/link.json").c_str(), kOtherUser, kOtherUser), 0);
    const CommandResult theirs = run_cli(
        {text("in/scan.png"), "-o", text("out.pdf"), "--export-json", text("shared/link.json")});
    EXPECT_EQ(theirs.exit_code, 2);
    EXPECT_EQ(theirs.errors, "[ERROR] --export-json '" + text("shared/link.json") +
                                 "' cannot be replaced: it belongs to another user in a shared "
                                 "folder; choose another file.\n");
    EXPECT_TRUE(std::filesystem::is_symlink(path("shared/link.json")));
    EXPECT_EQ(read_file_bytes(path("json.txt")), "earlier");
}

TEST_F(Refusals, FailedWritesEndWithExitCode1AndKeepTheEarlierFile)
{
    // A file that stands where the output folder should be.
    ASSERT_TRUE(write_file_bytes(path("blocked"), "earlier"));
    const CommandResult folder = run_cli({text("in"), "-o", text("blocked/out/")});
    EXPECT_EQ(folder.exit_code, 1);
    EXPECT_EQ(folder.errors,
              "[ERROR] Cannot create output directory: " + text("blocked/out") + "\n");
    EXPECT_EQ(read_file_bytes(path("blocked")), "earlier");

    // A name so long that no temporary file fits beside it: the write fails after the
    // pages were read, the earlier file of that name stays, the summary still comes.
    const std::string longName = text(std::string(240, 'r') + ".pdf");
    // 240 letters and ".pdf" make 244 bytes. That fits the 255-byte limit of common Linux file
    // systems, so this file can be made, but a name that adds more than 11 bytes to it cannot.
    ASSERT_TRUE(write_file_bytes(longName, "earlier"));
    const CommandResult write = run_cli({text("in"), "-o", longName});
    EXPECT_EQ(write.exit_code, 1);
    EXPECT_EQ(write.errors, "[ERROR] Failed to write PDF: " + longName + " (cannot create '" +
                                longName + "': File name too long)\n");
    EXPECT_THAT(write.output, HasSubstr("Completed: 1 page(s) -> 1 document(s)"));
    EXPECT_EQ(read_file_bytes(longName), "earlier");
}

// A file-size limit takes the place of a full disk, which is why the expected reason is "File too
// large" and not "No space left on device". Both formats are tried against both causes.
TEST_F(Refusals, WriteFailuresNameTheFileAndTheSystemsReason)
{
    // Twelve small pages: each swap file stays under the file-size limit below, while every
    // output passes it.
    std::vector<TestTiffFrame> frames(12);
    // Each frame is white with a black square in rows 16 to 47, 32 pixels wide from column 16. In
    // row 16 it starts at 16 * 64 + 16 = 1040 and fills pixels 1040 to 1071.
    for (TestTiffFrame& frame : frames) {
        frame.width = 64;
        frame.height = 64;
        frame.deflate = true;
        frame.pixels.assign(64 * 64, 255);
        for (int y = 16; y < 48; ++y) std::fill_n(frame.pixels.begin() + y * 64 + 16, 32, 0);
    }
    ASSERT_TRUE(write_test_tiff(text("in/stack.tif"), frames));
    std::filesystem::create_directory(path("out"));
    struct Case {
        const char* name;
        const char* format;
        const char* kind;  // as the error line names it
        const char* file;
        bool fullDisk;  // else a read-only folder
        const char* cause;
    };
    const Case cases[] = {
        {"PDF on a full disk", "pdf", "PDF", "doc.pdf", true, "cannot write '%1': File too large"},
        {"TIFF on a full disk", "tiff", "G4 TIFF", "doc.tif", true,
         "cannot write '%1': File too large"},
        {"PDF into a read-only folder", "pdf", "PDF", "doc.pdf", false,
         "cannot create '%1': Permission denied"},
        {"TIFF into a read-only folder", "tiff", "G4 TIFF", "doc.tif", false,
         "cannot create '%1': Permission denied"},
    };
    for (const Case& c : cases) {
        const std::string target = text(std::string("out/") + c.file);
        ASSERT_TRUE(write_file_bytes(target, "earlier")) << c.name;
        CommandResult run;
        if (c.fullDisk) {
            // The limit object covers only this block: it is destroyed before the files are
            // checked and before the next case writes its earlier file.
            FileSizeLimit limit(2048);
            run = run_cli({text("in/stack.tif"), "-o", target, "-f", c.format});
        } else {
            ReadOnlyFolder readOnly(path("out"));
            ASSERT_TRUE(readOnly.active()) << c.name;
            run = run_cli({text("in/stack.tif"), "-o", target, "-f", c.format});
        }
        EXPECT_EQ(run.exit_code, 1) << c.name;
        const std::string cause =
            QString::fromUtf8(c.cause).arg(QString::fromStdString(target)).toStdString();
        EXPECT_EQ(run.errors, std::string("[ERROR] Failed to write ") + c.kind + ": " + target +
                                  " (" + cause + ")\n")
            << c.name;
        EXPECT_EQ(read_file_bytes(target), "earlier") << c.name;
        // Counts the entries in out/: just the target may be there, so a temporary file left by
        // the failed write would make it 2.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("out")),
                                std::filesystem::directory_iterator()),
                  1)
            << c.name << ": no partial file beside it";
        // With doc.pdf left behind, the TIFF cases would count 2 entries instead of 1.
        std::filesystem::remove(target);
    }
}

// The names sort as scan, zz-broken, zzz-after, which puts the undecodable file between two good
// ones. One good page must not lead to a partial output.
TEST_F(Refusals, AnInputThatDoesNotDecodeStopsTheRunBeforeAnyOutput)
{
    ASSERT_TRUE(write_file_bytes(path("in/zz-broken.png"), "not an image"));
    writeSheet("in/zzz-after.png", smallSheet({"Never read"}));
    const CommandResult run = run_cli({text("in"), "-o", text("out/")});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.errors,
              "[ERROR] Failed to decode document file: " + text("in/zz-broken.png") + "\n");
    // The start line is the whole of standard output: all three files are counted, but no summary
    // follows a run that stopped.
    EXPECT_EQ(run.output, "Tessivo CLI v7.9.0 • Streaming 3 source file(s)...\n");
    EXPECT_FALSE(std::filesystem::exists(path("out")));
}

TEST_F(Refusals, ASwapWriteFailureStopsTheRunBeforeAnyOutput)
{
    // Files where the swap session's folders would go: the store gets no folder, so the
    // first page cannot be kept.
    ASSERT_TRUE(write_file_bytes(path("not-a-folder"), "x"));
    writeSheet("in/second.png", smallSheet({"Never kept"}, 2));
    // env sets both variables for the child process alone, so the test's own environment stays as
    // it is. Both name the same regular file, and no folder can be made below a file.
    const CommandResult run =
        run_command({"env", "XDG_DATA_HOME=" + text("not-a-folder"),
                     "TMPDIR=" + text("not-a-folder"), cli_path(), text("in"), "-o", text("out/")});
    EXPECT_EQ(run.exit_code, 1);
    // The start and the end of the line are checked apart, since the system's own reason stands
    // between them and is not fixed here.
    EXPECT_THAT(run.errors, ::testing::StartsWith("[ERROR] Swap write failed on page 1: no swap "
                                                  "folder could be made in '" +
                                                  text("not-a-folder") + "': "));
    EXPECT_THAT(run.errors, ::testing::EndsWith(".\n"));
    EXPECT_EQ(run.output, "Tessivo CLI v7.9.0 • Streaming 2 source file(s)...\n");
    EXPECT_FALSE(std::filesystem::exists(path("out")));
}

// A disk without room for the swap files stops the run at the page that does not fit, with
// the folder that ran short, before the disk is full.
TEST_F(Refusals, ADiskShortOfRoomForTheSwapStopsTheRunNamingTheFolder)
{
    writeSheet("in/second.png", smallSheet({"Never kept"}, 2));
    // 268000000 bytes are 255.6 MB, printed rounded down as 255. The 256 MB to keep free are
    // 268435456 bytes, so the disk seems 435456 bytes short and the very first page is refused.
    const CommandResult run = run_command({"env", "TESSIVO_TEST_FREE_DISK_BYTES=268000000",
                                           cli_path(), text("in"), "-o", text("out/")});
    EXPECT_EQ(run.exit_code, 1);
    // The session folder ends in six characters that vary, so a pattern stands for them.
    // MatchesRegex must cover the whole text, which also rules out further lines.
    EXPECT_THAT(run.errors, ::testing::MatchesRegex(
                                "\\[ERROR\\] Swap write failed on page 1: only 255 MB free in the "
                                "swap folder '.*/SwapSessions/TessivoSwap_[A-Za-z0-9]{6}', which "
                                "keeps 256 MB free; free disk space there\\.\n"));
    EXPECT_FALSE(std::filesystem::exists(path("out")));
}

// Damage inside a readable file is a warning, not a failure: the run ends with 0 and writes the
// pages that could be decoded.
TEST_F(Refusals, PagesLostInsideAFileAreNamedAndTheRestIsKept)
{
    std::vector<TestTiffFrame> frames;
    for (int i = 0; i < 4; ++i) {
        TestTiffFrame frame;
        frame.width = 64;
        frame.height = 64;
        frame.deflate = true;
        frame.pixels.assign(64 * 64, std::uint8_t(60 * i));
        frames.push_back(frame);
    }
    ASSERT_TRUE(write_test_tiff(text("in/stack.tif"), frames));
    // The index counts from 0 and the message counts pages from 1, so damaging 1 and 2 is reported
    // as the single range "2-3".
    ASSERT_TRUE(damage_tiff_strip(text("in/stack.tif"), 1));
    ASSERT_TRUE(damage_tiff_strip(text("in/stack.tif"), 2));

    const CommandResult run = run_cli({text("in/stack.tif"), "-o", text("out.tif"), "-f", "tiff"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.errors, "[WARN] Could not decode page(s) 2-3 of 4 in '" + text("in/stack.tif") +
                              "'; they are missing from the output.\n");
    // Four pages less the two damaged ones leave two; no blank page takes their place.
    EXPECT_EQ(readTiffPages(path("out.tif")).size(), 2u);
}

}  // namespace
}  // namespace TessivoTest
