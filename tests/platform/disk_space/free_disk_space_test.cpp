/*
 * Checks free_disk_bytes on a real folder, on a missing one, which yields -1 and the system's
 * error text, and with an environment variable standing in for the measured figure.
 */
#include "platform/disk_space/free_disk_space.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace TessivoCore {
namespace {

TEST(FreeDiskBytes, TellsTheSpaceOfAFolderOrWhyNot)
{
    std::string error;
    EXPECT_GT(free_disk_bytes(TessivoTest::make_temp_dir("space").string(), error), 0);
    EXPECT_TRUE(error.empty()) << error;

    EXPECT_EQ(free_disk_bytes((TessivoTest::make_temp_dir("space") / "missing").string(), error),
              -1);
    EXPECT_EQ(error, "No such file or directory");
}

TEST(FreeDiskBytes, TestsStandInASmallDisk)
{
    ASSERT_EQ(setenv("TESSIVO_TEST_FREE_DISK_BYTES", "4096", 1), 0);
    std::string error;
    const std::int64_t bytes = free_disk_bytes(TessivoTest::make_temp_dir("space").string(), error);
    // Unset before the check, so that later tests in this process measure the real disk.
    unsetenv("TESSIVO_TEST_FREE_DISK_BYTES");
    EXPECT_EQ(bytes, 4096);
}

}  // namespace
}  // namespace TessivoCore
