#include "core/writers/internal/atomic_file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/test_environment.h"

namespace TessivoCore::Export {
namespace {

namespace fs = std::filesystem;
using TessivoTest::FileSizeLimit;

std::vector<std::string> folder_entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(AtomicFileWriter, CommitReplacesTheTargetWithWhatWasWritten)
{
    const fs::path folder = TessivoTest::make_temp_dir("atomic");
    const fs::path target = folder / "out.tif";
    ASSERT_TRUE(TessivoTest::write_file_bytes(target, "old contents"));
    ::umask(022);

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target.string())) << writer.error();
    EXPECT_EQ(TessivoTest::read_file_bytes(target), "old contents") << "untouched until commit";
    ASSERT_TRUE(writer.write("II*\0----", 8));
    ASSERT_TRUE(writer.write("tail", 4));
    ASSERT_TRUE(writer.patch(4, "\x08\0\0\0", 4));
    EXPECT_EQ(writer.size(), 12u);
    ASSERT_TRUE(writer.commit()) << writer.error();

    EXPECT_EQ(TessivoTest::read_file_bytes(target), std::string("II*\0\x08\0\0\0tail", 12));
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"out.tif"}) << "no leftovers";
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "permissions of a new file, not 0600";
}

TEST(AtomicFileWriter, FailuresKeepTheEarlierFileAndLeaveNoPartialFile)
{
    const fs::path folder = TessivoTest::make_temp_dir("atomic");
    const fs::path target = folder / "kept.pdf";
    ASSERT_TRUE(TessivoTest::write_file_bytes(target, "earlier file"));

    {
        AtomicFileWriter abandoned;
        ASSERT_TRUE(abandoned.open(target.string()));
        ASSERT_TRUE(abandoned.write("partial", 7));
    }  // destroyed without commit, as when a writer returns early
    {
        AtomicFileWriter discarded;
        ASSERT_TRUE(discarded.open(target.string()));
        ASSERT_TRUE(discarded.write("partial", 7));
        EXPECT_FALSE(discarded.patch(5, "xyz", 3)) << "patch past the end";
        EXPECT_FALSE(discarded.write("more", 4)) << "stays failed";
        EXPECT_FALSE(discarded.commit());
        EXPECT_FALSE(discarded.error().empty());
    }
    {
        // The write error appears only when the buffered bytes reach the disk: at commit.
        AtomicFileWriter full;
        ASSERT_TRUE(full.open(target.string()));
        FileSizeLimit limit(1000);
        const std::string block(3000, 'x');
        EXPECT_TRUE(full.write(block.data(), block.size())) << "still in the stream buffer";
        EXPECT_FALSE(full.commit()) << "a write error at flush or close is a failure";
    }
    EXPECT_EQ(TessivoTest::read_file_bytes(target), "earlier file");
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"kept.pdf"});
}

TEST(AtomicFileWriter, RefusesPathsItCannotWrite)
{
    const fs::path folder = TessivoTest::make_temp_dir("atomic");
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"empty path", ""},
        {"missing folder", (folder / "missing" / "out.tif").string()},
        {"a folder", folder.string()},
        {"trailing separator", folder.string() + "/"},
    };
    for (const auto& c : cases) {
        AtomicFileWriter writer;
        EXPECT_FALSE(writer.open(c.path)) << c.name;
        EXPECT_FALSE(writer.error().empty()) << c.name;
        EXPECT_FALSE(writer.commit()) << c.name;
    }
    EXPECT_TRUE(folder_entries(folder).empty());
}

// Sets the modification time of `path` itself (a link is not followed) to `hours` ago.
void make_old(const fs::path& path, int hours)
{
    const timespec when{std::time(nullptr) - hours * 3600, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A writer killed mid-write leaves its temporary file; the next writer into the same folder
// removes such files once they are a day old, and only regular files of this user that
// follow the writers' own pattern.
TEST(AtomicFileWriter, StaleTemporaryFilesOfKilledWritersAreRemoved)
{
    const fs::path folder = TessivoTest::make_temp_dir("stale");
    const fs::path elsewhere = TessivoTest::make_temp_dir("elsewhere");
    const struct {
        const char* name;
        int hours;
        bool removed;
    } files[] = {
        {".scan.pdf.0123456789abcdef.part", 25, true},
        {".other.tif.fedcba9876543210.part", 25, true},
        {".scan.pdf.0123456789abcde0.part", 23, false},  // a writer may still be at work
        {".scan.pdf.0123456789ABCDEF.part", 25, false},
        {"scan.pdf.0123456789abcdef.part", 25, false},
        {".scan.pdf.0123456789abcdef.partial", 25, false},
        {".scan.pdf-0123456789abcdef.part", 25, false},
        {"notes.txt", 25, false},
    };
    for (const auto& f : files) {
        ASSERT_TRUE(TessivoTest::write_file_bytes(folder / f.name, "partial"));
        make_old(folder / f.name, f.hours);
    }
    const fs::path linkTarget = elsewhere / "target.bin";
    ASSERT_TRUE(TessivoTest::write_file_bytes(linkTarget, "someone's"));
    fs::create_symlink(linkTarget, folder / ".link.pdf.1111111111111111.part");
    make_old(folder / ".link.pdf.1111111111111111.part", 25);
    fs::create_directory(folder / ".dir.pdf.2222222222222222.part");
    make_old(folder / ".dir.pdf.2222222222222222.part", 25);
    const fs::path sub = folder / "sub" / ".deep.pdf.3333333333333333.part";
    fs::create_directory(folder / "sub");
    ASSERT_TRUE(TessivoTest::write_file_bytes(sub, "partial"));
    make_old(sub, 25);
    // A file of another user can only be made by root.
    const fs::path foreign = folder / ".foreign.pdf.4444444444444444.part";
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_TRUE(TessivoTest::write_file_bytes(foreign, "partial"));
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        make_old(foreign, 25);
    }

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open((folder / "scan.pdf").string())) << writer.error();
    ASSERT_TRUE(writer.write("%PDF", 4));
    ASSERT_TRUE(writer.commit()) << writer.error();

    for (const auto& f : files) EXPECT_EQ(!fs::exists(folder / f.name), f.removed) << f.name;
    EXPECT_TRUE(fs::is_symlink(folder / ".link.pdf.1111111111111111.part"));
    EXPECT_EQ(TessivoTest::read_file_bytes(linkTarget), "someone's");
    EXPECT_TRUE(fs::is_directory(folder / ".dir.pdf.2222222222222222.part"));
    EXPECT_TRUE(fs::exists(sub)) << "only the folder written into is swept";
    if (root) {
        EXPECT_TRUE(fs::exists(foreign));
    }
    EXPECT_EQ(TessivoTest::read_file_bytes(folder / "scan.pdf"), "%PDF");
}

}  // namespace
}  // namespace TessivoCore::Export
