/*
 * Exercises file locks from three sides: a second opening in the same process, a forked child, and
 * a probe that reports the state without taking the lock. Two kinds of lock are covered: acquire
 * leaves its file behind on release, while claim_removable is paired with release_and_remove,
 * which deletes it. Queries about running processes and folder ownership are tested alongside.
 * Tests that need another process let the child report first, so its lock attempt is over before
 * the parent looks.
 */
#include "platform/file_lock/file_lock.h"

#include "tests/support/forked_child.h"
#include "tests/support/test_environment.h"

#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using TessivoCore::FileLock;
using TessivoCore::LockProbe;
using TessivoCore::probe_file_lock;

TEST(FileLock, SecondOpeningInSameProcessSeesTheLock)
{
    const std::string path = (TessivoTest::make_temp_dir("lock") / "session.lock").string();
    FileLock first;
    std::string error;
    ASSERT_TRUE(first.acquire(path, FileLock::Wait::no, error)) << error;
    // Masked to the permission bits, the mode must be exactly 0600: nothing for group or others.
    EXPECT_EQ((std::filesystem::status(path).permissions() & std::filesystem::perms::all),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The holder is this very process, so a lock kept per process, such as a classic POSIX fcntl
    // lock, would not be noticed here.
    EXPECT_EQ(probe_file_lock(path), LockProbe::held);
    FileLock second;
    EXPECT_FALSE(second.acquire(path, FileLock::Wait::no, error));
    EXPECT_NE(error.find(path), std::string::npos);

    first.release();
    EXPECT_EQ(probe_file_lock(path), LockProbe::free);
    EXPECT_TRUE(second.acquire(path, FileLock::Wait::no, error)) << error;
    EXPECT_TRUE(std::filesystem::exists(path)) << "releasing keeps the file";
}

TEST(FileLock, MovedLockStaysHeld)
{
    const std::string path = (TessivoTest::make_temp_dir("lock") / "session.lock").string();
    FileLock first;
    std::string error;
    ASSERT_TRUE(first.acquire(path, FileLock::Wait::no, error)) << error;
    // The move hands the lock over and must leave `first` without it; otherwise two objects would
    // both believe they own one lock.
    FileLock moved = std::move(first);
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(moved.held());
    EXPECT_EQ(probe_file_lock(path), LockProbe::held);
}

TEST(FileLock, LockHeldByChildProcessUntilItDies)
{
    const std::string path = (TessivoTest::make_temp_dir("lock") / "session.lock").string();
    // A child process that holds an exclusive lock on `path` until it is killed.
    TessivoTest::ForkedChild child(
        [&] {
            // Static, so the lock outlives the lambda: a local would be destroyed on return, and
            // the child would then wait without holding anything.
            static FileLock lock;
            std::string error;
            return std::string(lock.acquire(path, FileLock::Wait::no, error) ? "locked" : error);
        },
        TessivoTest::ForkedChild::After::wait_until_killed);
    ASSERT_EQ(child.report(), "locked");

    EXPECT_EQ(probe_file_lock(path), LockProbe::held);
    FileLock mine;
    std::string error;
    EXPECT_FALSE(mine.acquire(path, FileLock::Wait::no, error));
    EXPECT_TRUE(TessivoCore::is_process_running(child.pid()));

    // Copied first, so the check after the reap does not rest on what the child object still
    // reports.
    const pid_t dead = child.pid();
    // Killing alone is not enough: until it is reaped, a dead child keeps its pid as a zombie and
    // could still pass for running.
    child.kill_and_reap();
    EXPECT_FALSE(TessivoCore::is_process_running(dead));
    EXPECT_EQ(probe_file_lock(path), LockProbe::free);
    EXPECT_TRUE(mine.acquire(path, FileLock::Wait::no, error)) << error;
}

TEST(FileLock, ProbeAndAcquireRefuseSymbolicLinksAndMissingFiles)
{
    const auto dir = TessivoTest::make_temp_dir("lock");
    const std::string target = (dir / "target.lock").string();
    const std::string link = (dir / "session.lock").string();
    ASSERT_TRUE(TessivoTest::write_file_bytes(target, ""));
    std::filesystem::create_symlink(target, link);

    // A missing file and a link both give unknown, not free, so a caller cannot mistake them for a
    // lock that nobody holds.
    EXPECT_EQ(probe_file_lock((dir / "missing.lock").string()), LockProbe::unknown);
    EXPECT_EQ(probe_file_lock(link), LockProbe::unknown);
    FileLock lock;
    std::string error;
    EXPECT_FALSE(lock.acquire(link, FileLock::Wait::no, error));
    EXPECT_FALSE(lock.acquire("", FileLock::Wait::no, error));
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.lock")) << "the probe creates nothing";
}

TEST(ProcessQuery, RunningProcesses)
{
    EXPECT_TRUE(TessivoCore::is_process_running(TessivoCore::current_process_id()));
    // Process 1 usually belongs to root. A query that is not permitted to signal it must still
    // answer that it runs.
    EXPECT_TRUE(TessivoCore::is_process_running(1));
    // To kill(), 0 and negative numbers mean process groups, so they must not be taken for a
    // process that exists.
    EXPECT_FALSE(TessivoCore::is_process_running(0));
    EXPECT_FALSE(TessivoCore::is_process_running(-5));
    // 2^40 does not fit a 32-bit pid; cut down to 32 bits it would become 0.
    EXPECT_FALSE(TessivoCore::is_process_running(std::int64_t{1} << 40));
}

TEST(OwnDirectory, OnlyRealFoldersOfThisUser)
{
    const auto dir = TessivoTest::make_temp_dir("owned");
    const auto link = dir.parent_path() / "link-to-owned";
    std::filesystem::create_directory_symlink(dir, link);
    ASSERT_TRUE(TessivoTest::write_file_bytes(dir / "file", "x"));

    EXPECT_TRUE(TessivoCore::is_own_directory(dir.string()));
    EXPECT_FALSE(TessivoCore::is_own_directory(link.string()));
    EXPECT_FALSE(TessivoCore::is_own_directory((dir / "file").string()));
    EXPECT_FALSE(TessivoCore::is_own_directory((dir / "missing").string()));
    EXPECT_FALSE(TessivoCore::is_own_directory(""));

    // A folder of another user: as root, make one; otherwise "/" belongs to root.
    std::string foreign = "/";
    // Only root may give a folder away, and only root would find "/" to be its own, so the two
    // cases need different folders.
    if (geteuid() == 0) {
        foreign = TessivoTest::make_temp_dir("foreign").string();
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    }
    EXPECT_FALSE(TessivoCore::is_own_directory(foreign));
}

TEST(FileLock, RemovableClaimsGoWithTheirFileAndHoldAcrossProcesses)
{
    const std::string path = (TessivoTest::make_temp_dir("claim") / "file.lock").string();
    std::string error;
    FileLock first;
    ASSERT_EQ(first.claim_removable(path, error), FileLock::Claim::taken) << error;
    FileLock second;
    EXPECT_EQ(second.claim_removable(path, error), FileLock::Claim::held_elsewhere);
    first.release_and_remove(path);
    EXPECT_FALSE(first.held());
    EXPECT_FALSE(std::filesystem::exists(path)) << "the holder removes its lock file";

    // Another process is kept out as long as the claim is held.
    FileLock holder;
    ASSERT_EQ(holder.claim_removable(path, error), FileLock::Claim::taken);
    TessivoTest::ForkedChild child(
        [&] {
            static FileLock lock;
            std::string message;
            return std::string(lock.claim_removable(path, message) == FileLock::Claim::taken
                                   ? "taken"
                                   : "not taken");
        },
        TessivoTest::ForkedChild::After::wait_until_killed);
    EXPECT_EQ(child.report(), "not taken");
    child.kill_and_reap();
    holder.release_and_remove(path);
    // `second` was turned away earlier and can still be used; its claim creates the file again,
    // since the release just removed it.
    EXPECT_EQ(second.claim_removable(path, error), FileLock::Claim::taken);
    EXPECT_TRUE(std::filesystem::exists(path));

    const std::string link = path + ".link";
    std::filesystem::create_symlink(path, link);
    FileLock through;
    // `second` still holds the target, so following the link would give held_elsewhere. The result
    // failed shows that the link itself was turned down.
    EXPECT_EQ(through.claim_removable(link, error), FileLock::Claim::failed);
    EXPECT_NE(error.find(link), std::string::npos);
}
