/*
 * Checks that probe_file_writers tells whether some process has a file open for writing. A forked
 * child plays a slow copier, then descriptors in the test process show that readers are ignored
 * and writers count. The second test separates unreadable, for paths that are no readable regular
 * file, from unknown, for files whose writers cannot be determined.
 */
#include "platform/file_lock/file_writer_probe.h"

#include "tests/support/forked_child.h"
#include "tests/support/test_environment.h"

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

using TessivoCore::probe_file_writers;
using TessivoCore::WriterProbe;

TEST(FileWriterProbe, WritingUntilTheLastWriterClosesThenFree)
{
    const auto dir = TessivoTest::make_temp_dir("probe");
    const std::string path = (dir / "scan.pdf").string();
    ASSERT_TRUE(TessivoTest::write_file_bytes(path, "%PDF-1.7\n"));
    EXPECT_EQ(probe_file_writers(path), WriterProbe::none);

    // A copier in another process that keeps the file open.
    TessivoTest::ForkedChild copier(
        [&] {
            // The descriptor is deliberately left open: a plain int closes nothing when the lambda
            // returns, so the child stays a writer until it is killed.
            const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
            return std::string(fd >= 0 && ::write(fd, "more", 4) == 4 ? "open" : "failed");
        },
        TessivoTest::ForkedChild::After::wait_until_killed);
    ASSERT_EQ(copier.report(), "open");
    EXPECT_EQ(probe_file_writers(path), WriterProbe::writing);
    EXPECT_EQ(probe_file_writers(path), WriterProbe::writing) << "the probe holds nothing";

    // A reader does not count; a writer in this very process does.
    const int reader = ::open(path.c_str(), O_RDONLY);
    copier.kill_and_reap();
    EXPECT_EQ(probe_file_writers(path), WriterProbe::none);
    // O_RDWR counts as writing although nothing is written: how the file was opened decides.
    const int writer = ::open(path.c_str(), O_RDWR);
    EXPECT_EQ(probe_file_writers(path), WriterProbe::writing);
    ::close(writer);
    ::close(reader);
    EXPECT_EQ(probe_file_writers(path), WriterProbe::none);
}

TEST(FileWriterProbe, FilesThatCannotBeReadAndLeasesThatCannotBeTaken)
{
    const auto dir = TessivoTest::make_temp_dir("probe");
    const std::string path = (dir / "scan.tif").string();
    ASSERT_TRUE(TessivoTest::write_file_bytes(path, "II*\0"));

    EXPECT_EQ(probe_file_writers((dir / "missing.tif").string()), WriterProbe::unreadable);
    EXPECT_EQ(probe_file_writers(dir.string()), WriterProbe::unreadable);
    EXPECT_EQ(probe_file_writers(""), WriterProbe::unreadable);
    // A link is not the file it names: the watch folder must never read through one.
    std::filesystem::create_symlink(path, dir / "link.tif");
    EXPECT_EQ(probe_file_writers((dir / "link.tif").string()), WriterProbe::unreadable);

    // With leases switched off, a readable file gives unknown rather than none, so it is not
    // mistaken for finished. A missing file still gives unreadable.
    ASSERT_EQ(setenv("TESSIVO_TEST_NO_FILE_LEASES", "1", 1), 0);
    EXPECT_EQ(probe_file_writers(path), WriterProbe::unknown);
    EXPECT_EQ(probe_file_writers((dir / "missing.tif").string()), WriterProbe::unreadable);
}
