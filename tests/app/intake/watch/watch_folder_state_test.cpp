// The watch folder's own state in the output folder (".tessivo-watch": the ledger of
// finished files and the lock files) against what anyone who may write there can put in
// its place: links, FIFOs, other users' files, locks held for ever and huge ledgers.
// Nothing of it may be followed, replaced, waited for without end or read whole, and each
// refusal is reported.

#include "app/intake/watch/batch_worker.h"
#include "app/intake/watch/watch_folder_ledger.h"

#include "tests/app/intake/watch/watch_folder_fixture.h"
#include "tests/app/intake/watch/worker_signals.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Tessivo::BatchWorker;
using TessivoTest::runUntil;
using TessivoTest::WorkerSignals;

// Runs `rescue` on a thread of its own when the test has not ended it within a generous
// guard, so that a test of a hang fails instead of hanging for ever. Not a measurement: a
// working program is done long before.
class HangGuard {
public:
    explicit HangGuard(std::function<void()> rescue)
        : thread_([this, rescue = std::move(rescue)] {
              std::unique_lock lock(mutex_);
              if (ended_.wait_for(lock, std::chrono::seconds(30), [this] { return over_; })) return;
              fired_ = true;
              lock.unlock();
              rescue();
          })
    {
    }
    ~HangGuard() { end(); }

    void end()
    {
        {
            std::lock_guard lock(mutex_);
            over_ = true;
        }
        ended_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    bool fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    std::atomic_bool fired_{false};
    std::thread thread_;
};

class WatchFolderState : public TessivoTest::WatchFolderTest {
protected:
    void SetUp() override
    {
        WatchFolderTest::SetUp();
        state_ = output_ / ".tessivo-watch";
        fs::create_directories(output_);
    }

    std::string page(int width = 200) const
    {
        return TessivoTest::encodeImage(TessivoTest::inkedPage(width, 260, 100), "PNG");
    }

    // Watches the intake folder and runs until `files` were handled and no job runs.
    void process(BatchWorker& worker, WorkerSignals& seen, int files)
    {
        watch(worker);
        ASSERT_TRUE(runUntil([&] {
            return seen.progress.count() >= files && seen.finished.count() == seen.started.count();
        }));
    }

    // The warnings that contain `part`.
    static QStringList warningsAbout(const WorkerSignals& seen, const QString& part)
    {
        return WorkerSignals::texts(seen.warnings).filter(part);
    }

    QString ledger() const { return QString::fromStdString((state_ / "finished.tsv").string()); }

    // The name of the lock file that claims this intake file.
    std::string claimName(const QString& intakePath) const
    {
        const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(intakePath).toUtf8(),
                                                         QCryptographicHash::Sha1);
        return hash.toHex().toStdString() + ".lock";
    }

    fs::path state_;
};

// ---- What is put in place of a state file stays as it is, and is reported ----

enum class Planted {
    ledgerLinkedToAFile,
    writerLockLinkedToAFile,
    claimLockLinkedToAFile,
    stateFolderLinkedToAFolder,
    ledgerOfAnotherUser,
    stateFolderOfAnotherUser,
};

struct PlantedRow {
    const char* name;
    Planted planted;
};

void PrintTo(const PlantedRow& row, std::ostream* out)
{
    *out << row.name;
}

class PlantedStateFile : public WatchFolderState, public testing::WithParamInterface<PlantedRow> {};

TEST_P(PlantedStateFile, IsLeftAsItIsAndReported)
{
    const Planted planted = GetParam().planted;
    const bool foreign =
        planted == Planted::ledgerOfAnotherUser || planted == Planted::stateFolderOfAnotherUser;
    if (foreign && ::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";

    // What a link would have the program write to: a file the user may write and a folder.
    const fs::path victim = root_ / "victim.txt";
    ASSERT_TRUE(TessivoTest::write_file_bytes(victim, "victim\n"));
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directory(elsewhere);
    drop("scan.png", page());

    fs::path plantedPath;
    switch (planted) {
        case Planted::ledgerLinkedToAFile:
            fs::create_directory(state_);
            plantedPath = state_ / "finished.tsv";
            fs::create_symlink(victim, plantedPath);
            break;
        case Planted::writerLockLinkedToAFile:
            fs::create_directory(state_);
            plantedPath = state_ / "finished.lock";
            fs::create_symlink(victim, plantedPath);
            break;
        case Planted::claimLockLinkedToAFile:
            fs::create_directory(state_);
            plantedPath = state_ / claimName(intakeFile("scan.png"));
            fs::create_symlink(victim, plantedPath);
            break;
        case Planted::stateFolderLinkedToAFolder:
            plantedPath = state_;
            fs::create_directory_symlink(elsewhere, plantedPath);
            break;
        case Planted::ledgerOfAnotherUser:
            fs::create_directory(state_);
            plantedPath = state_ / "finished.tsv";
            ASSERT_TRUE(TessivoTest::write_file_bytes(plantedPath, "7\t%2Fnowhere\n"));
            ASSERT_EQ(::chown(plantedPath.c_str(), 65534, 65534), 0);
            break;
        case Planted::stateFolderOfAnotherUser:
            plantedPath = state_;
            fs::create_directory(plantedPath);
            ASSERT_EQ(::chmod(plantedPath.c_str(), 0777), 0);
            ASSERT_EQ(::chown(plantedPath.c_str(), 65534, 65534), 0);
            break;
    }
    struct stat before {};
    ASSERT_EQ(::lstat(plantedPath.c_str(), &before), 0);

    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, 1);

    EXPECT_EQ(outputs(), QStringList({"scan_1bit.pdf"})) << "the file itself is processed";
    struct stat after {};
    ASSERT_EQ(::lstat(plantedPath.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(TessivoTest::read_file_bytes(victim), "victim\n");
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing written through the link";
    if (planted == Planted::ledgerOfAnotherUser) {
        EXPECT_EQ(TessivoTest::read_file_bytes(plantedPath), "7\t%2Fnowhere\n");
    }
    if (planted == Planted::stateFolderOfAnotherUser) {
        EXPECT_TRUE(fs::is_empty(plantedPath)) << "no lock file or ledger made there";
    }
    const QStringList told = warningsAbout(seen, QString::fromStdString(plantedPath.string()));
    ASSERT_FALSE(told.isEmpty()) << WorkerSignals::texts(seen.warnings).join('\n').toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("Remove it"))) << told.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    WatchFolderState, PlantedStateFile,
    testing::Values(PlantedRow{"LedgerLinkedToAFile", Planted::ledgerLinkedToAFile},
                    PlantedRow{"WriterLockLinkedToAFile", Planted::writerLockLinkedToAFile},
                    PlantedRow{"ClaimLockLinkedToAFile", Planted::claimLockLinkedToAFile},
                    PlantedRow{"StateFolderLinkedToAFolder", Planted::stateFolderLinkedToAFolder},
                    PlantedRow{"LedgerOfAnotherUser", Planted::ledgerOfAnotherUser},
                    PlantedRow{"StateFolderOfAnotherUser", Planted::stateFolderOfAnotherUser}),
    [](const testing::TestParamInfo<PlantedRow>& info) { return std::string(info.param.name); });

// ---- Nothing of the state makes a thread wait without end ----

TEST_F(WatchFolderState, AFifoInPlaceOfTheLedgerIsNeitherWaitedForNorRead)
{
    fs::create_directory(state_);
    const fs::path fifo = state_ / "finished.tsv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader stuck in open() is set free by a writer that comes and goes; the FIFO is then
    // replaced by a ledger, so that later readings do not stick either.
    HangGuard guard([&] {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer < 0) {
                std::this_thread::yield();
                continue;
            }
            TessivoTest::write_file_bytes(root_ / "ledger", "");
            fs::rename(root_ / "ledger", fifo);
            ::close(writer);
            return;
        }
    });
    drop("scan.png", page());

    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, 1);
    guard.end();

    EXPECT_FALSE(guard.fired()) << "a thread waited in the FIFO";
    EXPECT_EQ(outputs(), QStringList({"scan_1bit.pdf"}));
    EXPECT_FALSE(warningsAbout(seen, ledger()).isEmpty());
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A lock on finished.lock held by another open file description, as another program holds
// it, and the openings of that file by the program under test.
class HeldLedgerLock {
public:
    explicit HeldLedgerLock(const fs::path& stateFolder)
        : path_(stateFolder / "finished.lock"),
          fd_(::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)),
          notify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0 && notify_ >= 0 &&
                ::inotify_add_watch(notify_, stateFolder.c_str(), IN_OPEN) >= 0;
    }
    HeldLedgerLock(const HeldLedgerLock&) = delete;
    HeldLedgerLock& operator=(const HeldLedgerLock&) = delete;
    ~HeldLedgerLock()
    {
        release();
        if (notify_ >= 0) ::close(notify_);
    }

    bool held() const { return held_; }
    // From any thread.
    void release()
    {
        const int fd = fd_.exchange(-1);
        if (fd >= 0) ::close(fd);
    }

    // True once someone opened the lock file since the last call.
    bool openedMeanwhile()
    {
        alignas(inotify_event) char buffer[4096];
        bool opened = false;
        for (ssize_t got; (got = ::read(notify_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string(event->name) == "finished.lock") opened = true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return opened;
    }

private:
    fs::path path_;
    std::atomic_int fd_{-1};
    int notify_ = -1;
    bool held_ = false;
};

TEST_F(WatchFolderState, WhileAJobWaitsForTheLedgerLockNewFilesAreStillTaken)
{
    // The ledger's lock may be waited for as long as it takes here.
    setenv("TESSIVO_WATCH_FOLDER_TEST_TIMERS_MS", "20,60,20,5000,600000", 1);
    fs::create_directory(state_);
    HeldLedgerLock lock(state_);
    ASSERT_TRUE(lock.held());
    HangGuard guard([&] { lock.release(); });

    drop("first.png", page());
    BatchWorker worker;
    WorkerSignals seen(worker);
    watch(worker);
    // The job has written first.png and now tries the ledger.
    ASSERT_TRUE(runUntil([&] { return lock.openedMeanwhile(); }));

    drop("second.png", page(220));
    worker.scanWatchFolder();
    ASSERT_TRUE(runUntil([&] { return seen.detected.count() == 2; }));
    EXPECT_EQ(seen.progress.count(), 0) << "the pass went on while the job waited";

    lock.release();
    ASSERT_TRUE(runUntil([&] {
        return seen.progress.count() == 2 && seen.finished.count() == seen.started.count();
    }));
    guard.end();
    EXPECT_FALSE(guard.fired());
    EXPECT_EQ(outputs(), QStringList({"first_1bit.pdf", "second_1bit.pdf"}));
    EXPECT_EQ(WorkerSignals::texts(seen.warnings), QStringList());
    const QString written =
        QString::fromStdString(TessivoTest::read_file_bytes(state_ / "finished.tsv"));
    EXPECT_EQ(written.count('\n'), 2) << written.toStdString();
}

TEST_F(WatchFolderState, ALedgerLockHeldPastItsTimeOutIsReportedForTheFile)
{
    setenv("TESSIVO_WATCH_FOLDER_TEST_TIMERS_MS", "20,60,20,5000,50", 1);
    fs::create_directory(state_);
    HeldLedgerLock lock(state_);
    ASSERT_TRUE(lock.held());
    HangGuard guard([&] { lock.release(); });
    drop("scan.png", page());

    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, 1);
    guard.end();

    EXPECT_FALSE(guard.fired());
    EXPECT_EQ(outputs(), QStringList({"scan_1bit.pdf"}));
    const QStringList told = warningsAbout(seen, QStringLiteral("scan.png is finished, but"));
    ASSERT_EQ(told.size(), 1) << WorkerSignals::texts(seen.warnings).join('\n').toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("processed again after a restart")));
    EXPECT_TRUE(told.first().contains(QString::fromStdString((state_ / "finished.lock").string())));
    EXPECT_FALSE(fs::exists(state_ / "finished.tsv"));
}

TEST_F(WatchFolderState, ALedgerBeyondItsBoundIsNotReadAndReported)
{
    fs::create_directory(state_);
    const fs::path huge = state_ / "finished.tsv";
    {
        const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, Tessivo::kMaxLedgerBytes + 1), 0);  // sparse: no disk used
        ::close(fd);
    }
    drop("scan.png", page());

    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, 1);

    EXPECT_EQ(outputs(), QStringList({"scan_1bit.pdf"}));
    const QStringList told = warningsAbout(seen, ledger() + QStringLiteral(" is larger than"));
    ASSERT_FALSE(told.isEmpty()) << WorkerSignals::texts(seen.warnings).join('\n').toStdString();
    EXPECT_EQ(fs::file_size(huge), std::uintmax_t(Tessivo::kMaxLedgerBytes + 1)) << "left alone";
}

// ---- A finished file that cannot be noted is reported ----

TEST_F(WatchFolderState, AFinishedFileThatCannotBeNotedIsReported)
{
    fs::create_directory(state_);
    drop("scan.png", page());
    // The job's and the claims' threads start after the rights were dropped.
    QThreadPool::globalInstance()->waitForDone();
    TessivoTest::ReadOnlyFolder readOnly(state_);
    ASSERT_TRUE(readOnly.active());

    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, 1);

    EXPECT_EQ(outputs(), QStringList({"scan_1bit.pdf"}));
    const QStringList told = warningsAbout(seen, QStringLiteral("scan.png is finished, but"));
    ASSERT_EQ(told.size(), 1) << WorkerSignals::texts(seen.warnings).join('\n').toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("Permission denied")));
    EXPECT_TRUE(fs::is_empty(state_));
}

// ---- Ledgers written before versions were told apart by more than size and time ----

// Pages of one size, so that their BMP files have one size too.
std::string bmpPage(bool marked)
{
    QImage page = TessivoTest::inkedPage(200, 260, 100);
    if (marked) page.invertPixels();
    return TessivoTest::encodeImage(page, "BMP");
}

TEST_F(WatchFolderState, ALedgerOfTheEarlierFormStillSkipsFinishedFilesAndIsBroughtUpToDate)
{
    drop("finished.bmp", bmpPage(false), 20);
    drop("changed.png", page(), 10);
    const QFileInfo finished(intakeFile("finished.bmp"));
    // What earlier versions wrote: modification time in ms XOR (size << 20).
    const qint64 earlierForm =
        finished.lastModified().toMSecsSinceEpoch() ^ (finished.size() << 20);
    const auto line = [](qint64 signature, const QString& path) {
        return (QByteArray::number(signature) + '\t' + path.toUtf8().toPercentEncoding() + '\n')
            .toStdString();
    };
    fs::create_directory(state_);
    ASSERT_TRUE(TessivoTest::write_file_bytes(
        state_ / "finished.tsv",
        line(earlierForm, intakeFile("finished.bmp")) + line(12345, intakeFile("changed.png"))));

    BatchWorker worker;
    WorkerSignals seen(worker);
    process(worker, seen, 1);
    EXPECT_EQ(WorkerSignals::texts(seen.detected), QStringList({intakeFile("changed.png")}));
    EXPECT_EQ(outputs(), QStringList({"changed_1bit.pdf"}));
    const std::string rewritten = TessivoTest::read_file_bytes(state_ / "finished.tsv");
    EXPECT_EQ(rewritten.find(line(earlierForm, intakeFile("finished.bmp"))), std::string::npos)
        << "its entry holds the present signature now: " << rewritten;
    EXPECT_NE(rewritten.find(intakeFile("finished.bmp").toUtf8().toPercentEncoding().toStdString()),
              std::string::npos)
        << rewritten;

    // A new version with the old size and time stamp is a new version all the same.
    const std::string second = bmpPage(true);
    ASSERT_EQ(qint64(second.size()), finished.size());
    {
        QFile file(intakeFile("finished.bmp"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(second.data(), qint64(second.size())), qint64(second.size()));
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(finished.lastModified(), QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(intakeFile("finished.bmp")).lastModified(), finished.lastModified());
    worker.scanWatchFolder();
    ASSERT_TRUE(runUntil([&] {
        return seen.pageProcessed.count() == 2 && seen.finished.count() == seen.started.count();
    }));
    EXPECT_EQ(outputs(), QStringList({"changed_1bit.pdf", "finished_1bit.pdf"}));
}

}  // namespace
