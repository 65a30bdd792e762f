/*
 * Checks that OwnFolder, and FileLock claims made through it, touch only regular files of the
 * current user. A parameterized test puts one kind of object under a fixed name, then reads,
 * replaces and claims it in that order, comparing each result with its table row and making sure
 * that a refused object is left as it was. Further tests cover opening the folder itself, the size
 * bound on reading, and the removal of a lock file whose name has come to mean another file.
 */
#include "platform/file_lock/own_folder.h"

#include "platform/file_lock/file_lock.h"
#include "tests/support/test_environment.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using TessivoCore::FileLock;
using TessivoCore::OwnFolder;
using Status = OwnFolder::Status;

// What a state file's name may name instead of a regular file of this user.
enum class Kind { missing, regular, link, fifo, folder, foreign };

// Puts a `kind` at `path`; false when this user cannot make it (another user's file needs
// root).
bool make(Kind kind, const fs::path& path, const fs::path& victim)
{
    switch (kind) {
        // Nothing to create: the absence of the file is the case under test.
        case Kind::missing:
            return true;
        case Kind::regular:
            return TessivoTest::write_file_bytes(path, "mine\n");
        case Kind::link:
            fs::create_symlink(victim, path);
            return true;
        case Kind::fifo:
            // A fifo is a trap for careless code: a plain blocking open for reading waits until a
            // writer turns up.
            return ::mkfifo(path.c_str(), 0600) == 0;
        case Kind::folder:
            return fs::create_directory(path);
        case Kind::foreign:
            // The user check comes first, so without root no file is left behind. The id 65534
            // only has to differ from the one the test runs as.
            return ::geteuid() == 0 && TessivoTest::write_file_bytes(path, "theirs\n") &&
                   ::chown(path.c_str(), 65534, 65534) == 0;
    }
    return false;
}

// One kind of object and the result expected from each of the three operations, which run on the
// same file one after the other.
struct Row {
    const char* name;
    Kind kind;
    Status read;
    Status replace;
    FileLock::Claim claim;
};

// GoogleTest finds this by its name and prints the row's name in messages instead of the raw bytes
// of the struct.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

class StateFile : public testing::TestWithParam<Row> {};

TEST_P(StateFile, IsUsedOnlyWhenItIsARegularFileOfThisUser)
{
    const Row& row = GetParam();
    const fs::path dir = TessivoTest::make_temp_dir("own");
    const fs::path victim = dir / "victim";
    ASSERT_TRUE(TessivoTest::write_file_bytes(victim, "victim\n"));
    const fs::path state = dir / "state";
    fs::create_directory(state);
    // Runs before the folder is opened, so OwnFolder meets the object already in place.
    if (!make(row.kind, state / "file", victim)) GTEST_SKIP() << "needs root";

    OwnFolder folder;
    std::string error;
    ASSERT_EQ(folder.open(state.string(), false, error), Status::ok) << error;
    // Filled beforehand to show that a read which fails empties the output instead of leaving old
    // content in it.
    std::string bytes = "stale";
    EXPECT_EQ(folder.read_file("file", 1024, bytes, error), row.read);
    EXPECT_EQ(bytes, row.read == Status::ok ? "mine\n" : "");
    // The order matters for the Missing row: the read finds nothing, this call creates the file,
    // and the claim below then meets an existing regular file.
    EXPECT_EQ(folder.replace_file("file", "new\n", error), row.replace);
    FileLock lock;
    EXPECT_EQ(lock.claim_in(folder, "file", error), row.claim);
    if (row.claim == FileLock::Claim::refused) {
        EXPECT_NE(error.find((state / "file").string()), std::string::npos) << error;
    }

    // In the Link row the name leads here, so a read, replacement or claim that followed the link
    // could reach this file. It must keep its bytes.
    EXPECT_EQ(TessivoTest::read_file_bytes(victim), "victim\n");
    if (row.replace == Status::ok) {
        EXPECT_EQ(TessivoTest::read_file_bytes(state / "file"), "new\n");
    }
    // Replacing by rename would swap the link for a regular file without touching the victim, so
    // the link itself is checked as well.
    if (row.kind == Kind::link) {
        EXPECT_TRUE(fs::is_symlink(state / "file"));
    }
    if (row.kind == Kind::fifo) {
        EXPECT_TRUE(fs::is_fifo(state / "file"));
    }
    if (row.kind == Kind::foreign) {
        EXPECT_EQ(TessivoTest::read_file_bytes(state / "file"), "theirs\n");
    }
    // Holds for refused and successful replacements alike: a temporary file, if one was used, must
    // be gone by now.
    for (const auto& entry : fs::directory_iterator(state))
        EXPECT_EQ(entry.path().filename(), "file") << "no new file left beside it";
}

// The last argument turns the row names into test name suffixes, so they must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    OwnFolder, StateFile,
    testing::Values(
        Row{"Missing", Kind::missing, Status::missing, Status::ok, FileLock::Claim::taken},
        Row{"Regular", Kind::regular, Status::ok, Status::ok, FileLock::Claim::taken},
        Row{"Link", Kind::link, Status::refused, Status::refused, FileLock::Claim::refused},
        Row{"Fifo", Kind::fifo, Status::refused, Status::refused, FileLock::Claim::refused},
        Row{"Folder", Kind::folder, Status::refused, Status::refused, FileLock::Claim::refused},
        Row{"AnotherUsersFile", Kind::foreign, Status::refused, Status::refused,
            FileLock::Claim::refused}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(OwnFolder, OpensOnlyAFolderOfThisUserAndNeverThroughALink)
{
    const fs::path dir = TessivoTest::make_temp_dir("own");
    OwnFolder folder;
    std::string error;
    // The second argument decides whether a missing folder is created: false reports missing and
    // opens nothing, true makes it with mode 0700.
    EXPECT_EQ(folder.open((dir / "state").string(), false, error), Status::missing);
    EXPECT_FALSE(folder.is_open());
    ASSERT_EQ(folder.open((dir / "state").string(), true, error), Status::ok) << error;
    EXPECT_EQ(fs::status(dir / "state").permissions() & fs::perms::all, fs::perms::owner_all);

    fs::create_directory(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "linked");
    // Permission to create does not loosen the check: the link leads to a folder of this user and
    // is still refused.
    EXPECT_EQ(folder.open((dir / "linked").string(), true, error), Status::refused);
    EXPECT_NE(error.find((dir / "linked").string()), std::string::npos) << error;
    // The same object had "state" open before. A refused open leaves it closed, so later calls
    // cannot land in the earlier folder.
    EXPECT_FALSE(folder.is_open());
    ASSERT_TRUE(TessivoTest::write_file_bytes(dir / "file", "x"));
    EXPECT_EQ(folder.open((dir / "file").string(), true, error), Status::refused);
    if (::geteuid() == 0) {
        fs::create_directory(dir / "theirs");
        ASSERT_EQ(::chown((dir / "theirs").c_str(), 65534, 65534), 0);
        EXPECT_EQ(folder.open((dir / "theirs").string(), true, error), Status::refused);
    }
}

TEST(OwnFolder, AFileBeyondItsBoundIsNotRead)
{
    const fs::path dir = TessivoTest::make_temp_dir("own");
    // The bound is inclusive: with a limit of 100, a file of 100 bytes is read and one of 101 is
    // too_large.
    ASSERT_TRUE(TessivoTest::write_file_bytes(dir / "exact", std::string(100, 'a')));
    ASSERT_TRUE(TessivoTest::write_file_bytes(dir / "over", std::string(101, 'a')));
    OwnFolder folder;
    std::string error;
    ASSERT_EQ(folder.open(dir.string(), false, error), Status::ok) << error;
    std::string bytes;
    EXPECT_EQ(folder.read_file("exact", 100, bytes, error), Status::ok) << error;
    EXPECT_EQ(bytes.size(), 100u);
    EXPECT_EQ(folder.read_file("over", 100, bytes, error), Status::too_large);
    // The buffer held 100 bytes from the read before; nothing of them or of a partial read may
    // remain.
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(error.find((dir / "over").string()), std::string::npos) << error;
}

TEST(OwnFolder, ALockFileIsRemovedOnlyWhileItIsTheOneHeld)
{
    const fs::path dir = TessivoTest::make_temp_dir("own");
    OwnFolder folder;
    std::string error;
    ASSERT_EQ(folder.open(dir.string(), false, error), Status::ok) << error;
    FileLock first;
    ASSERT_EQ(first.claim_in(folder, "claim.lock", error), FileLock::Claim::taken) << error;
    FileLock second;
    EXPECT_EQ(second.claim_in(folder, "claim.lock", error), FileLock::Claim::held_elsewhere);

    // Someone put another file in its place: it stays.
    fs::rename(dir / "claim.lock", dir / "moved.lock");
    ASSERT_TRUE(TessivoTest::write_file_bytes(dir / "claim.lock", "other"));
    // The lock is given up, but the name now leads to a file that `first` never locked, so
    // deleting by name would destroy someone else's file.
    first.release_and_remove_in(folder, "claim.lock");
    EXPECT_FALSE(first.held());
    EXPECT_EQ(TessivoTest::read_file_bytes(dir / "claim.lock"), "other");

    // The replacement file carries no lock and can be claimed although it has content. Held under
    // its own name, it is then removed on release.
    ASSERT_EQ(second.claim_in(folder, "claim.lock", error), FileLock::Claim::taken) << error;
    second.release_and_remove_in(folder, "claim.lock");
    EXPECT_FALSE(fs::exists(dir / "claim.lock"));
}

}  // namespace
