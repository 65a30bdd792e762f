/*
 * Exercises the life of on-disk swap folders: creation, locking, age-based sweeping, recovery
 * after a crash, adoption by a new store, and removal. Tests plant folders in the temporary root
 * or the application data root, backdate them where age matters, and then check both the answers
 * of PageSwapStore and what is left on disk. Constructing a store also sweeps both roots, so
 * planting and ageing must come before the construction under test. Cases that need a second
 * process fork a child that takes a lock and stays alive until killed. Several tests count the
 * sessions found, so they rely on both roots holding no other recoverable sessions.
 */
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"

#include "tests/support/forked_child.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using Tessivo::PageSwapStore;
using Tessivo::RecoverablePage;
using Tessivo::RecoverableSession;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The pointer is stored as given, so the name must outlive the object; the callers pass string
    // literals.
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may stop
        // being valid once the variable changes.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        // A variable that was unset before is unset again rather than set to an empty string,
        // which programs can tell apart.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable did not exist, as opposed to holding an empty string.
    std::optional<std::string> old_;
};

fs::path temp_root()
{
    // Asked anew on each call, so a changed TMPDIR shows up here as well.
    return QDir::tempPath().toStdString();
}

fs::path data_root()
{
    // On Linux this location follows XDG_DATA_HOME, which is why the tests can move or block the
    // root through that variable.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath("SwapSessions")
        .toStdString();
}

void set_age(const fs::path& folder, std::chrono::hours age)
{
    // Creating, renaming or deleting an entry in the folder refreshes its modification time, so
    // the age has to be set after the last file has been planted.
    fs::last_write_time(folder, fs::file_time_type::clock::now() - age);
}

QString q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// A session folder as a crashed process leaves it: one page file and, when asked, a
// readable manifest naming `pid`.
fs::path plant_session(const fs::path& root, const std::string& name, bool withManifest,
                       qint64 pid = 0)
{
    const fs::path folder = root / name;
    fs::create_directories(folder);
    EXPECT_TRUE(TessivoTest::write_file_bytes(folder / "pristine_1.tqraw", "x"));
    if (withManifest) {
        // The save time is fixed at January 2026; the search order test depends on it being
        // earlier than the March time it writes itself. With the default pid of 0 the manifest
        // names no running process, so only a lock can make the folder count as in use.
        const std::string json =
            "{\"version\":1,\"pid\":" + std::to_string(pid) +
            ",\"savedAtUtc\":\"2026-01-02T03:04:05Z\",\"pages\":[{\"swapId\":1}]}";
        EXPECT_TRUE(TessivoTest::write_file_bytes(folder / "recovery_session.json", json));
    }
    return folder;
}

}  // namespace

TEST(SwapSession, FreshFolderIsPrivateLockedAndRemovedOnClose)
{
    // Created on the heap because destroyOwned ends its life in the middle of the test, and the
    // folder is checked afterwards.
    auto* store = new PageSwapStore;
    const QString folder = store->sessionFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("TessivoSwap_"));
    // The prefix has 12 characters, so 18 leaves a unique suffix of 6.
    EXPECT_EQ(QFileInfo(folder).fileName().size(), 18);
    EXPECT_EQ(fs::path(folder.toStdString()).parent_path(), data_root());
    // The mask keeps the nine permission bits, so equality means mode 0700: full access for the
    // owner and none for group or others.
    EXPECT_EQ(fs::status(folder.toStdString()).permissions() & fs::perms::all,
              fs::perms::owner_all);
    EXPECT_TRUE(QFile::exists(folder + "/session.lock"));
    // Passing pid 0 takes the process id out of the decision, so the result rests on the lock
    // alone.
    EXPECT_TRUE(PageSwapStore::isSessionInUse(folder, 0)) << "held by this process's own store";

    // The constructor runs the sweep, which here meets the first store's folder while its lock is
    // held.
    PageSwapStore second;
    EXPECT_NE(second.sessionFolder(), folder);
    EXPECT_TRUE(QFileInfo::exists(folder)) << "the second store's sweep leaves a live folder";

    // Puts a page file into the folder, so the close below has to remove a folder with contents.
    ASSERT_TRUE(store->saveBitonalState(1, {0}, 1, 1));
    PageSwapStore::destroyOwned(store);
    EXPECT_FALSE(QFileInfo::exists(folder));
    // A null pointer is accepted and does nothing.
    PageSwapStore::destroyOwned(nullptr);
}

// An unlocked session looks abandoned to other processes, so the store says why it could
// not lock instead of dropping the reason.
TEST(SwapSession, ALockHeldElsewhereIsReported)
{
    PageSwapStore store;
    ASSERT_FALSE(store.sessionFolder().isEmpty());
    EXPECT_TRUE(store.lockError().isEmpty());

    const fs::path other = TessivoTest::make_temp_dir("other-session");
    const std::string lockFile = (other / "session.lock").string();
    // The competing holder lives in this same process, so the lock has to conflict between two
    // owners and not just between two processes.
    TessivoCore::FileLock elsewhere;
    std::string error;
    ASSERT_TRUE(elsewhere.acquire(lockFile, TessivoCore::FileLock::Wait::no, error)) << error;
    // Pointed at a foreign folder, this attempt fails because the lock there is taken, and the
    // reason ends up in lockError().
    store.acquireSessionLock(q(other));
    EXPECT_EQ(store.lockError().toStdString(),
              "lock file " + lockFile + " is held by another owner");

    elsewhere.release();
    // A later success clears the earlier error, so lockError() describes the latest attempt.
    store.acquireSessionLock(q(other));
    EXPECT_TRUE(store.lockError().isEmpty());
    EXPECT_TRUE(PageSwapStore::isSessionInUse(q(other), 0));
}

TEST(SwapSession, FallsBackToTemporaryFolder)
{
    // A regular file stands where the data directory should be. No folder can be created below it,
    // even by root, whereas a permission-based block would not stop root.
    const fs::path blocker = TessivoTest::test_root() / "data-is-a-file";
    ASSERT_TRUE(TessivoTest::write_file_bytes(blocker, ""));
    // Must be set before the store exists, since the constructor picks the session folder.
    ScopedEnv data("XDG_DATA_HOME", blocker.string());
    PageSwapStore store;
    EXPECT_EQ(fs::path(store.sessionFolder().toStdString()).parent_path(), temp_root());
    // The unusable data root is left out of the list, not just skipped when creating the folder.
    EXPECT_EQ(PageSwapStore::swapRoots(), QStringList{q(temp_root())});
}

TEST(SwapSession, WithoutSessionFolderNothingIsWrittenOrRead)
{
    const fs::path blocker = TessivoTest::test_root() / "data-is-a-file";
    ASSERT_TRUE(TessivoTest::write_file_bytes(blocker, ""));
    const fs::path workDir = TessivoTest::make_temp_dir("cwd");
    const fs::path oldCwd = fs::current_path();
    // With no folder, a path built carelessly would shrink to a bare file name and resolve against
    // the working directory. Moving into an empty directory makes such a stray write visible.
    fs::current_path(workDir);
    {
        ScopedEnv data("XDG_DATA_HOME", blocker.string());
        // With the data root blocked too, neither place can hold a folder and the store has to
        // live without one.
        ScopedEnv temp("TMPDIR", (TessivoTest::test_root() / "no-such-folder").string());
        PageSwapStore store;
        EXPECT_TRUE(store.sessionFolder().isEmpty()) << store.sessionFolder().toStdString();
        EXPECT_TRUE(store.statePath(1).isEmpty());
        EXPECT_TRUE(store.pristinePath(1).isEmpty());
        EXPECT_TRUE(store.undoPath(1, 1).isEmpty());
        EXPECT_TRUE(store.originalJpegPath(1).isEmpty());
        EXPECT_TRUE(store.manifestPath().isEmpty());

        QImage page(4, 4, QImage::Format_Grayscale8);
        page.fill(255);
        EXPECT_FALSE(store.savePageState(1, page, {}, {}));
        // The 16 bytes match 4 x 4 pixels, so the refusal comes from the missing folder and not
        // from a wrong buffer size.
        EXPECT_FALSE(store.saveBitonalState(1, std::vector<uint8_t>(16, 255), 4, 4));
        EXPECT_FALSE(store.saveOriginalJpeg(1, page));
        // The path is empty here, and the raw writer must report failure for it.
        EXPECT_FALSE(Tessivo::writeRawGray(store.pristinePath(1), page));
        EXPECT_FALSE(store.writeRecoveryManifest({RecoverablePage{}}, "Doc", 0));

        // A file under the bare name in the working directory must not be picked up either.
        ASSERT_TRUE(TessivoTest::write_file_bytes(workDir / "state_1.tqpage", "junk"));
        Tessivo::SwapPageState state;
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(store.loadPageState(1, state));
        EXPECT_FALSE(store.loadBitonalBytes(1, bytes));
        EXPECT_FALSE(store.hasState(1));
        EXPECT_TRUE(store.originalJpegBytes(1).isEmpty());
        // Both deletions must also do nothing without a folder; otherwise they could delete the
        // matching file planted in the working directory.
        store.clearSessionFiles();
        store.removePageFiles(1);
        EXPECT_TRUE(fs::exists(workDir / "state_1.tqpage"));
    }
    // The store has been destroyed by now, still inside the watched directory, so the count below
    // covers its destructor as well.
    fs::current_path(oldCwd);
    // The one entry is the planted junk file; a higher count would mean the store had written
    // here.
    EXPECT_EQ(std::distance(fs::directory_iterator(workDir), fs::directory_iterator()), 1);
}

TEST(SwapSession, SweepAgesOnBothSidesOfEachLimit)
{
    using std::chrono::hours;
    const fs::path root = temp_root();
    // Each row gives a folder, whether it has a manifest, its age, and whether the sweep should
    // delete it. The pairs 23/25 and 71/73 bracket the two limits: a folder without a manifest
    // goes somewhere between 23 and 25 hours, one with a manifest between 71 and 73.
    struct Case {
        const char* name;
        bool manifest;
        hours age;
        bool removed;
    } cases[] = {
        {"TessivoSwap_noman25", false, hours(25), true},
        {"TessivoSwap_noman23", false, hours(23), false},
        {"TessivoSwap_man73hr", true, hours(73), true},
        {"TessivoSwap_man71hr", true, hours(71), false},
        {"tessivoswap_lower25", false, hours(25), true},  // names match ignoring case
        {"OtherFolder_noman25", false, hours(25), false},
    };
    // No lock file is planted and the pid is 0, so nothing but name, manifest and age can decide.
    for (const Case& c : cases) set_age(plant_session(root, c.name, c.manifest, 0), c.age);

    PageSwapStore::cleanupStaleSessions();
    for (const Case& c : cases) EXPECT_EQ(!fs::exists(root / c.name), c.removed) << c.name;
}

TEST(SwapSession, StoreConstructionSweepsBothRoots)
{
    fs::create_directories(data_root());
    const fs::path inData = plant_session(data_root(), "TessivoSwap_data01", false);
    const fs::path inTemp = plant_session(temp_root(), "TessivoSwap_temp01", false);
    set_age(inData, std::chrono::hours(25));
    set_age(inTemp, std::chrono::hours(25));
    // No explicit cleanup call follows; the constructor alone must clear the 25-hour folders from
    // both roots.
    PageSwapStore store;
    EXPECT_FALSE(fs::exists(inData));
    EXPECT_FALSE(fs::exists(inTemp));
}

TEST(SwapSession, LockHeldByAnotherProcessKeepsFolder)
{
    // Pid 0 in the manifest leaves the child's lock as the only protection for this folder.
    const fs::path folder = plant_session(temp_root(), "TessivoSwap_locked", true, 0);
    TessivoTest::ForkedChild holder(
        [&] {
            TessivoCore::FileLock lock;
            std::string error;
            lock.acquire((folder / "session.lock").string(), TessivoCore::FileLock::Wait::no,
                         error);
            // The local lock would be released when the lambda returns. Moving it into a static
            // keeps it held for as long as the child lives.
            static TessivoCore::FileLock kept;
            kept = std::move(lock);
            return std::string(kept.held() ? "locked" : "failed");
        },
        TessivoTest::ForkedChild::After::wait_until_killed);
    // Waiting for the report guarantees that the lock is taken before the parent starts checking.
    ASSERT_EQ(holder.report(), "locked");
    // Done after the child has created session.lock, since that creation refreshes the folder's
    // time. At 240 hours the folder is well past both age limits.
    set_age(folder, std::chrono::hours(24 * 10));

    EXPECT_TRUE(PageSwapStore::isSessionInUse(q(folder), 0));
    PageSwapStore::cleanupStaleSessions();
    EXPECT_TRUE(fs::exists(folder));
    // A live session is not offered for recovery, although it has a readable manifest.
    EXPECT_TRUE(PageSwapStore::findRecoverableSessions({}).isEmpty());

    // The kernel drops the lock when the process dies, just as in a real crash; the lock file
    // itself stays behind.
    holder.kill_and_reap();
    EXPECT_FALSE(PageSwapStore::isSessionInUse(q(folder), 0));
    // The search does not apply the age limit: a ten-day-old session is still offered until a
    // sweep deletes it.
    EXPECT_EQ(PageSwapStore::findRecoverableSessions({}).size(), 1);
    PageSwapStore::cleanupStaleSessions();
    EXPECT_FALSE(fs::exists(folder));
}

TEST(SwapSession, InUseDecisions)
{
    const fs::path folder = plant_session(temp_root(), "TessivoSwap_inuse1", true, 0);
    const qint64 self = getpid();
    // The caller's own pid counts as in use even though the folder has no lock file.
    EXPECT_TRUE(PageSwapStore::isSessionInUse(q(folder), self)) << "own process id";
    // Process 1 exists on any running Unix system, which makes it a dependable live pid.
    EXPECT_TRUE(PageSwapStore::isSessionInUse(q(folder), 1)) << "no lock file: a running pid";
    EXPECT_FALSE(PageSwapStore::isSessionInUse(q(folder), 0));
    // An empty lock file that nobody holds: from here on the lock can be tested, so the pid is no
    // longer consulted.
    ASSERT_TRUE(TessivoTest::write_file_bytes(folder / "session.lock", ""));
    EXPECT_FALSE(PageSwapStore::isSessionInUse(q(folder), 1))
        << "a free lock outweighs a running pid";
}

TEST(SwapSession, CrashedSessionIsFoundAndAdopted)
{
    QImage page(8, 6, QImage::Format_Grayscale8);
    page.fill(200);
    // The child writes a complete session and then waits, so that killing it leaves the folder as
    // a crash would, with no destructor run.
    TessivoTest::ForkedChild crashed(
        [&] {
            auto* store = new PageSwapStore;  // never destroyed: the process dies with it
            QList<RecoverablePage> pages;
            for (qint64 id = 1; id <= 3; ++id) {
                store->lastSwapId = id;
                Tessivo::writeRawGray(store->pristinePath(id), page);
                // 48 bytes are 8 x 6 pixels. Page 2 gets zeros and the others 255, so a mix-up of
                // pages would show when page 2 is read back after adoption.
                store->saveBitonalState(id, std::vector<uint8_t>(48, id == 2 ? 0 : 255), 8, 6);
                RecoverablePage record;
                record.swapId = id;
                record.sourceName = QStringLiteral("page %1").arg(id);
                pages.append(record);
            }
            // An undo file to be dropped on adoption: the parent checks that it is gone.
            Tessivo::writeRawGray(store->undoPath(2, 1), page);
            // The last argument is the active page index, read back below as activePageIndex.
            store->writeRecoveryManifest(pages, QStringLiteral("Case"), 1);
            return store->sessionFolder().toStdString();
        },
        TessivoTest::ForkedChild::After::wait_until_killed);
    const QString folder = QString::fromStdString(crashed.report());
    ASSERT_FALSE(folder.isEmpty());
    const qint64 deadPid = crashed.pid();
    // The child is alive and holds its lock, so the complete manifest alone does not make the
    // session recoverable.
    EXPECT_TRUE(PageSwapStore::findRecoverableSessions({}).isEmpty()) << "still running";
    crashed.kill_and_reap();

    PageSwapStore store;  // its sweep must leave the fresh crash alone
    // The store's own folder is passed as the one to leave out of the search.
    const QList<RecoverableSession> sessions =
        PageSwapStore::findRecoverableSessions(store.sessionFolder());
    ASSERT_EQ(sessions.size(), 1);
    const RecoverableSession& session = sessions.first();
    EXPECT_EQ(QDir::cleanPath(session.folderPath), QDir::cleanPath(folder));
    EXPECT_EQ(session.pid, deadPid);
    EXPECT_EQ(session.splitDocPrefix, "Case");
    EXPECT_EQ(session.activePageIndex, 1);
    ASSERT_EQ(session.pages.size(), 3);
    EXPECT_EQ(session.pages[2].sourceName, "page 3");

    const QString freshFolder = store.sessionFolder();
    // The arguments are the folder, the highest page id in it, and the ids of the pages to keep.
    ASSERT_TRUE(store.adoptSession(session.folderPath, 3, {1, 2, 3}));
    // A store owns one folder at a time, so a successful adoption deletes the one it started with.
    EXPECT_FALSE(QFileInfo::exists(freshFolder));
    EXPECT_EQ(store.sessionFolder(), session.folderPath);
    // The counter moves past the highest adopted id, 3 + 1 = 4, so new pages cannot overwrite
    // recovered ones.
    EXPECT_EQ(store.lastSwapId, 4);
    // Undo files do not survive adoption, so their version numbering starts over at 0.
    EXPECT_EQ(store.lastUndoVersion, 0);
    EXPECT_FALSE(QFile::exists(store.undoPath(2, 1)));
    EXPECT_TRUE(PageSwapStore::isSessionInUse(session.folderPath, 0))
        << "the adopter holds the lock";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(store.loadBitonalBytes(2, bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>(48, 0));
    EXPECT_EQ(Tessivo::readRawGray(store.pristinePath(3)), page);
}

TEST(SwapSession, AdoptionKeepsOnlyListedPages)
{
    const fs::path folder = plant_session(temp_root(), "TessivoSwap_adopt1", true, 0);
    // A mix of listed and unlisted page ids, an upper-case name, a name without a numeric id and
    // an unrelated file. Together with the planted pristine_1 they cover the rules for what
    // adoption deletes.
    for (const char* name : {"undo_3_12.tqraw", "state_4.tqpage", "state_3.tqpage", "orig_4.jpg",
                             "notes.txt", "STATE_5.TQPAGE", "state_x.tqpage", "pending_3.tqpage"})
        ASSERT_TRUE(TessivoTest::write_file_bytes(folder / name, "x"));
    {
        PageSwapStore store;
        // The store's own lower counter must not win over the adopted maximum: 7 gives 8, where 2
        // would have given 3.
        store.lastSwapId = 2;
        ASSERT_TRUE(store.adoptSession(q(folder), 7, {3}));
        EXPECT_EQ(store.lastSwapId, 8);
        // The original JPEG stays although page 4 is not listed. Files whose names do not parse as
        // a page file are left alone.
        const char* kept[] = {"state_3.tqpage", "orig_4.jpg", "recovery_session.json",
                              "session.lock",   "notes.txt",  "state_x.tqpage"};
        // A pending state never put in place: the page's state is the one beside it.
        const char* gone[] = {"undo_3_12.tqraw", "state_4.tqpage", "STATE_5.TQPAGE",
                              "pristine_1.tqraw", "pending_3.tqpage"};
        // Checked while the store is alive, because its destructor removes the adopted folder with
        // everything in it.
        for (const char* name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
        for (const char* name : gone) EXPECT_FALSE(fs::exists(folder / name)) << name;
    }
    EXPECT_FALSE(fs::exists(folder)) << "an adopted folder goes with its store";

    // The remaining cases are refusals, for a missing folder and for an empty path; after both,
    // the store must still be using its own folder.
    PageSwapStore store;
    const QString own = store.sessionFolder();
    EXPECT_FALSE(store.adoptSession(q(temp_root() / "TessivoSwap_gone00"), 1, {}));
    EXPECT_FALSE(store.adoptSession({}, 1, {}));
    EXPECT_EQ(store.sessionFolder(), own);
}

// New ids continue above the kept ones: an id the counter cannot go on from is refused
// before anything changes (2^63 - 1 overflowed it, and the next page overwrote page 1).
TEST(SwapSession, AdoptionRefusesIdsPastTheCounter)
{
    const fs::path folder = plant_session(temp_root(), "TessivoSwap_maxid1", true, 0);
    PageSwapStore store;
    const QString own = store.sessionFolder();
    // The largest 64-bit value and the first value above the limit are both refused, which pins
    // the boundary from above.
    for (qint64 id : {std::numeric_limits<qint64>::max(), PageSwapStore::kMaxSwapId + 1})
        EXPECT_FALSE(store.adoptSession(q(folder), id, {1})) << id;
    EXPECT_EQ(store.sessionFolder(), own);
    EXPECT_TRUE(QFileInfo::exists(own));
    EXPECT_EQ(store.lastSwapId, 0);
    // The limit itself is still accepted, and the counter then stands one above it. The earlier
    // refusals must have left the folder adoptable.
    ASSERT_TRUE(store.adoptSession(q(folder), PageSwapStore::kMaxSwapId, {1}));
    EXPECT_EQ(store.lastSwapId, PageSwapStore::kMaxSwapId + 1);
}

// Two processes may find the same crashed session; only the one that takes its lock adopts
// it. The other keeps its own folder and ids: two adopters handed out the same ids, the
// second replaced the first's pages and deleted the folder when it closed.
TEST(SwapSession, AdoptionFailsWhileAnotherProcessHoldsTheLock)
{
    const fs::path folder = plant_session(temp_root(), "TessivoSwap_twice1", true, 0);
    TessivoTest::ForkedChild first(
        [&] {
            // The child never deletes this store, so the lock stays held after the lambda has
            // returned its report.
            auto* store = new PageSwapStore;  // kept: the child lives until it is killed
            return std::string(store->adoptSession(q(folder), 1, {1}) ? "adopted" : "refused");
        },
        TessivoTest::ForkedChild::After::wait_until_killed);
    ASSERT_EQ(first.report(), "adopted");

    PageSwapStore second;
    const QString own = second.sessionFolder();
    EXPECT_FALSE(second.adoptSession(q(folder), 1, {1}));
    EXPECT_EQ(second.sessionFolder(), own);
    EXPECT_TRUE(QFileInfo::exists(own));
    EXPECT_EQ(second.lastSwapId, 0);
    // A temporary store is refused and destroyed at once. The next check shows that its destructor
    // did not take the contested folder with it.
    EXPECT_FALSE(PageSwapStore().adoptSession(q(folder), 1, {1}));
    EXPECT_TRUE(fs::exists(folder / "pristine_1.tqraw"));

    first.kill_and_reap();
    // The same store may try again after a refusal, and succeeds once the holder's death has freed
    // the lock.
    EXPECT_TRUE(second.adoptSession(q(folder), 1, {1}));
    // The manifest's pid is 0, so the refusal comes from the lock, which also excludes a second
    // store in the same process.
    EXPECT_FALSE(PageSwapStore().adoptSession(q(folder), 1, {1}))
        << "a store of the same process holds it now";
}

TEST(SwapSession, PlantedLinksAndForeignFoldersAreNeverTouched)
{
    // Someone else's data, reached through links named like session folders.
    const fs::path victim = TessivoTest::make_temp_dir("victim");
    ASSERT_TRUE(TessivoTest::write_file_bytes(victim / "precious.txt", "keep"));
    // The parent path and file name lead back to the victim itself, so this adds a page and a
    // manifest to it. It now looks like a recoverable session to anything that follows the links.
    plant_session(victim.parent_path(), victim.filename().string(), true, 0);
    // Old enough for either age limit, so the folder cannot survive merely by being recent.
    set_age(victim, std::chrono::hours(24 * 10));
    fs::create_directory_symlink(victim, temp_root() / "TessivoSwap_link01");
    fs::create_directories(data_root());
    fs::create_directory_symlink(victim, data_root() / "TessivoSwap_link02");

    // The explicit sweep and the one in the constructor below both meet the links, one in each
    // root.
    PageSwapStore::cleanupStaleSessions();
    PageSwapStore store;
    EXPECT_TRUE(fs::exists(victim / "precious.txt"));
    // The link itself stays in place too, not just the data behind it.
    EXPECT_TRUE(fs::is_symlink(temp_root() / "TessivoSwap_link01"));
    EXPECT_TRUE(PageSwapStore::findRecoverableSessions({}).isEmpty());
    EXPECT_FALSE(store.adoptSession(q(temp_root() / "TessivoSwap_link01"), 1, {}));
    // Explicit removal refuses a link as well, so a caller cannot delete the target by naming the
    // link.
    EXPECT_FALSE(PageSwapStore::removeSession(q(temp_root() / "TessivoSwap_link01")));
    EXPECT_TRUE(fs::exists(victim / "pristine_1.tqraw"));

    // A folder of another user can only be made by root.
    if (geteuid() == 0) {
        const fs::path foreign = plant_session(temp_root(), "TessivoSwap_other1", true, 0);
        set_age(foreign, std::chrono::hours(24 * 10));
        // Changing the owner leaves the modification time alone, so the folder is still ten days
        // old when the sweep sees it. Ownership is then the reason it is kept.
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_TRUE(PageSwapStore::findRecoverableSessions({}).isEmpty());
        PageSwapStore::cleanupStaleSessions();
        EXPECT_TRUE(fs::exists(foreign / "recovery_session.json"));
        EXPECT_FALSE(store.adoptSession(q(foreign), 1, {}));
    }
}

TEST(SwapSession, RecoverySearchOrderAndExclusion)
{
    const fs::path older = plant_session(temp_root(), "TessivoSwap_older1", true, 0);
    const fs::path newer = plant_session(temp_root(), "TessivoSwap_newer1", true, 0);
    // Replaces the planted manifest with a later save time. It has no version or pid, and the
    // session is still expected to be listed.
    ASSERT_TRUE(TessivoTest::write_file_bytes(
        newer / "recovery_session.json",
        "{\"savedAtUtc\":\"2026-03-01T00:00:00Z\",\"pages\":[{\"swapId\":1}]}"));
    // Without a manifest there is nothing to recover from, so this third folder must not raise the
    // count above 2.
    plant_session(temp_root(), "TessivoSwap_noman1", false);

    const QList<RecoverableSession> all = PageSwapStore::findRecoverableSessions({});
    ASSERT_EQ(all.size(), 2);
    // The order is newest first by the saved time in the manifest: March comes before January.
    EXPECT_EQ(all[0].folderPath, q(newer));
    EXPECT_EQ(all[1].folderPath, q(older));
    // The added "/./" names the same folder in a different spelling, so the exclusion has to
    // compare normalized paths and not raw strings.
    const QList<RecoverableSession> rest = PageSwapStore::findRecoverableSessions(q(newer) + "/./");
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest[0].folderPath, q(older));
}

TEST(SwapSession, PageAndSessionRemovals)
{
    PageSwapStore store;
    QImage page(2, 2, QImage::Format_Grayscale8);
    page.fill(0);
    // The id 1 is a prefix of 12, so removing page 1 by a loose name match would also delete files
    // of page 12.
    for (qint64 id : {1, 12}) {
        ASSERT_TRUE(Tessivo::writeRawGray(store.pristinePath(id), page));
        ASSERT_TRUE(Tessivo::writeRawGray(store.undoPath(id, 4), page));
        ASSERT_TRUE(store.saveBitonalState(id, std::vector<uint8_t>(4, 0), 2, 2));
        ASSERT_TRUE(store.saveOriginalJpeg(id, page));
    }
    // A pending state belongs to its page too and must go with it.
    ASSERT_TRUE(PageSwapStore::writePageStateFile(store.pendingStatePath(1), page, {}, {}));
    store.removePageFiles(1);
    const QDir dir(store.sessionFolder());
    // All files of page 12 survive, and so does the lock, which belongs to the session and not to
    // a page.
    EXPECT_EQ(dir.entryList(QDir::Files, QDir::Name),
              (QStringList{"orig_12.jpg", "pristine_12.tqraw", "session.lock", "state_12.tqpage",
                           "undo_12_4.tqraw"}));

    // Clearing deletes files only; the subfolder shows that directories are left in place.
    ASSERT_TRUE(dir.mkdir("sub"));
    store.clearSessionFiles();
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList{"session.lock"});
    EXPECT_TRUE(dir.exists("sub"));
    // Clearing must not give up the session: without its lock, other processes would take the
    // folder for abandoned.
    EXPECT_TRUE(PageSwapStore::isSessionInUse(store.sessionFolder(), 0));

    // A live session is never removed; a crashed one goes with all its files.
    EXPECT_FALSE(PageSwapStore::removeSession(store.sessionFolder()));
    EXPECT_TRUE(dir.exists());
    const fs::path crashed = plant_session(temp_root(), "TessivoSwap_crash1", true, 0);
    EXPECT_TRUE(PageSwapStore::removeSession(q(crashed)));
    EXPECT_FALSE(fs::exists(crashed));
    // An empty path is refused, not resolved to the working directory.
    EXPECT_FALSE(PageSwapStore::removeSession({}));
}
