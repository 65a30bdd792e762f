/*
 * Checks that RegularFilePin opens only regular files and afterwards recognises the pinned file by
 * its identity, not by its path. The file is renamed while pinned, and its old path is given first
 * to a link and then to a different file.
 */
#include "platform/file_lock/regular_file_pin.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

using TessivoCore::RegularFilePin;

TEST(RegularFilePin, OnlyARegularFileIsPinnedAndOnlyItStaysNamed)
{
    const std::filesystem::path dir = TessivoTest::make_temp_dir("pin");
    const std::string path = (dir / "scan.png").string();
    ASSERT_TRUE(TessivoTest::write_file_bytes(path, "bytes"));
    std::filesystem::create_symlink(path, dir / "link.png");
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);

    RegularFilePin refused;
    EXPECT_FALSE(refused.open((dir / "link.png").string()));
    // A fifo without a writer would block a plain open for reading, so a hang here is a failure
    // too.
    EXPECT_FALSE(refused.open((dir / "pipe.png").string()));
    EXPECT_FALSE(refused.open(dir.string()));
    EXPECT_FALSE(refused.open((dir / "missing.png").string()));
    // After failed opens there is no pinned file, so even an existing regular file does not match.
    EXPECT_FALSE(refused.still_named_by(path));

    RegularFilePin pin;
    ASSERT_TRUE(pin.open(path));
    EXPECT_TRUE(pin.still_named_by(path));
    EXPECT_FALSE(pin.still_named_by((dir / "link.png").string())) << "a link to it is not it";

    // The path now names a link to the file, then another file.
    std::filesystem::rename(path, dir / "moved.png");
    std::filesystem::create_symlink(dir / "moved.png", path);
    EXPECT_FALSE(pin.still_named_by(path));
    std::filesystem::remove(path);
    ASSERT_TRUE(TessivoTest::write_file_bytes(path, "other"));
    EXPECT_FALSE(pin.still_named_by(path));
    // The pin follows the file through the rename: its new name matches while the old one does
    // not.
    EXPECT_TRUE(pin.still_named_by((dir / "moved.png").string()));
}
