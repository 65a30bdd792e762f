/*
 * Runs BatchWorker against real folders and checks which files it queues, when, and how often. A
 * typical test configures a worker, switches watching on, makes a pass, and then lets runUntil
 * wait until the signals gathered in WorkerSignals reach the expected counts. It then compares the
 * detected paths and the names in the output folder. The last tests start workers in processes of
 * their own, to cover restarts and two programs sharing one folder.
 */
#include "app/intake/watch/batch_worker.h"

#include "tests/app/intake/watch/watch_folder_fixture.h"
#include "tests/app/intake/watch/worker_signals.h"
#include "tests/support/forked_child.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sstream>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Tessivo::BatchWorker;
using Tessivo::WatchFolderSettings;
using TessivoTest::runUntil;
using TessivoTest::WorkerSignals;

class WatchFolderIntake : public TessivoTest::WatchFolderTest {
protected:
    std::string page() const
    {
        return TessivoTest::encodeImage(TessivoTest::inkedPage(200, 260, 100), "PNG");
    }
};

TEST_F(WatchFolderIntake, ConfigurationRefusesMissingFoldersAndKeepsTheOldOne)
{
    BatchWorker worker;
    const WatchFolderSettings good = quickSettings();
    struct Row {
        const char* name;
        QString input;
        QString output;
    };
    const Row rows[] = {
        {"no intake folder", QString(), good.outputFolder},
        {"no output folder", good.inputFolder, QString()},
        {"intake folder missing", good.inputFolder + QStringLiteral("/gone"), good.outputFolder},
    };
    for (const Row& row : rows) {
        WatchFolderSettings bad = good;
        bad.inputFolder = row.input;
        bad.outputFolder = row.output;
        EXPECT_FALSE(worker.configureWatchFolder(bad)) << row.name;
        // No configuration has been accepted yet, so after each refusal the settings must still be
        // the empty ones the worker began with.
        EXPECT_TRUE(worker.watchFolderSettings().inputFolder.isEmpty()) << row.name;
    }

    WatchFolderSettings nested = good;
    nested.outputFolder += QStringLiteral("/a/b");
    ASSERT_TRUE(worker.configureWatchFolder(nested));
    EXPECT_TRUE(QFileInfo(nested.outputFolder).isDir()) << "missing output folders are made";
    WatchFolderSettings bad = good;
    bad.inputFolder.clear();
    // Now a good configuration is in place, and the refused one must leave it untouched, nested
    // output folder included.
    EXPECT_FALSE(worker.configureWatchFolder(bad));
    EXPECT_EQ(worker.watchFolderSettings().outputFolder, nested.outputFolder);
}

TEST_F(WatchFolderIntake, APassQueuesDocumentsOldestFirstAndSkipsEverythingElse)
{
    // Intake and output in one folder: what looks like our own output is left alone.
    WatchFolderSettings settings = quickSettings();
    settings.outputFolder = settings.inputFolder;
    // The files are created out of order on purpose. Their ages of 30, 20 and 10 seconds, not
    // their names or their order of creation, decide the expected sequence: older.PDF,
    // scan_1bit.tiff, newer.png.
    drop("newer.png", page(), 10);
    drop("older.PDF", "not really a PDF", 30);
    drop("scan_1bit.pdf", "output", 20);
    drop("scan_1bit_2.tif", "output", 20);
    // This one is queued although its name differs from the two skipped files mainly in its
    // ending, .tiff.
    drop("scan_1bit.tiff", TessivoTest::grayTiff({TessivoTest::inkedPage(200, 260, 100)}, 100), 20);
    drop("notes.txt", "text", 20);
    drop(".hidden.png", page(), 20);
    // The image in the subfolder is a valid page, so its absence from the detected list shows that
    // a pass does not descend into folders.
    std::filesystem::create_directory(intake_ / "sub");
    ASSERT_TRUE(TessivoTest::write_file_bytes(intake_ / "sub" / "inner.png", page()));

    BatchWorker worker;
    WorkerSignals seen(worker);
    ASSERT_TRUE(worker.configureWatchFolder(settings));
    worker.scanWatchFolder();
    EXPECT_EQ(seen.detected.count(), 0) << "nothing happens before watching is on";

    worker.setWatching(true);
    worker.scanWatchFolder();
    ASSERT_TRUE(runUntil([&] { return seen.status.count() == 1; }));
    EXPECT_EQ(WorkerSignals::texts(seen.detected),
              QStringList({intakeFile("older.PDF"), intakeFile("scan_1bit.tiff"),
                           intakeFile("newer.png")}));
    EXPECT_EQ(seen.status.at(0).at(0).toString(),
              QStringLiteral("Watch folder queued 3 new document file(s)..."));
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 1; }));
    // All three files belong to one job: the first argument of the start signal is the number of
    // files in it.
    EXPECT_EQ(seen.started.at(0).at(0).toInt(), 3);
}

TEST_F(WatchFolderIntake, AFileIsQueuedOnceAndAgainOnlyWhenItChanges)
{
    drop("scan.png", page());
    BatchWorker worker;
    WorkerSignals seen(worker);
    ASSERT_TRUE(worker.configureWatchFolder(quickSettings()));
    worker.setWatching(true);
    // The first pass takes the file and the other four follow at once, with no wait for the job to
    // finish in between.
    for (int i = 0; i < 5; ++i) worker.scanWatchFolder();
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 1; }));
    EXPECT_EQ(seen.detected.count(), 1) << "in flight: never queued twice";

    worker.scanWatchFolder();
    EXPECT_EQ(seen.detected.count(), 1) << "finished and unchanged";

    // Touching it is a change.
    QFile file(intakeFile("scan.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The contents stay the same and only the time moves, to five seconds ahead, so it surely
    // differs from the time drop gave the file.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                 QFileDevice::FileModificationTime));
    file.close();
    worker.scanWatchFolder();
    ASSERT_TRUE(runUntil([&] { return seen.detected.count() == 2; }));
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 2; }));
    // The second run writes over the first result. Had it been treated as a name clash,
    // scan_1bit_2.pdf would be listed as well.
    EXPECT_EQ(outputs(), QStringList({"scan_1bit.pdf"})) << "the changed file keeps its name";
}

TEST_F(WatchFolderIntake, NamesDifferingOnlyInCaseAreTwoFilesEachTakenOnce)
{
    // One registry entry for both would take them in turn for ever, each version
    // "changed" against the other's signature.
    drop("Scan.png", page(), 20);
    // The second page is larger, so the two files differ in contents as well as in age.
    drop("scan.png", TessivoTest::encodeImage(TessivoTest::inkedPage(220, 300, 100), "PNG"), 10);
    BatchWorker worker;
    WorkerSignals seen(worker);
    ASSERT_TRUE(worker.configureWatchFolder(quickSettings()));
    worker.setWatching(true);
    worker.scanWatchFolder();
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 1; }));
    // If the two files kept displacing each other, these extra passes would queue them again and
    // the detected list would grow beyond two entries.
    for (int pass = 0; pass < 3; ++pass) {
        worker.scanWatchFolder();
        ASSERT_TRUE(runUntil([&] { return seen.finished.count() == seen.started.count(); }));
    }
    EXPECT_EQ(WorkerSignals::texts(seen.detected),
              QStringList({intakeFile("Scan.png"), intakeFile("scan.png")}));
    // The outputs are kept apart even without regard to case: scan.png gets the suffix _2,
    // although Scan_1bit.pdf and scan_1bit.pdf would be different names here.
    EXPECT_EQ(outputs(), QStringList({"Scan_1bit.pdf", "scan_1bit_2.pdf"}));
}

TEST_F(WatchFolderIntake, AFileStillOpenForWritingWaitsUntilItIsClosed)
{
    const std::string path = (intake_ / "scan.png").string();
    const std::string bytes = page();
    // The child writes all the bytes but keeps its descriptor open until it is killed. The file is
    // therefore complete in content, and only the open descriptor can hold it back.
    TessivoTest::ForkedChild copier(
        [&] {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const bool wrote = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) ==
                                              static_cast<ssize_t>(bytes.size());
            return std::string(wrote ? "written" : "failed");
        },
        TessivoTest::ForkedChild::After::wait_until_killed);
    ASSERT_EQ(copier.report(), "written");

    BatchWorker worker;
    WorkerSignals seen(worker);
    ASSERT_TRUE(worker.configureWatchFolder(quickSettings()));
    worker.setWatching(true);
    worker.scanWatchFolder();
    // The second pass sees the same size and time as the first, and even so the file must not be
    // taken while it is open.
    worker.scanWatchFolder();
    EXPECT_EQ(seen.detected.count(), 0) << "the copier still has it open";

    // The rescans that follow notice the close by themselves.
    copier.kill_and_reap();
    // No pass is requested after the close. The worker has to come back by itself, which the short
    // rescan wait set in SetUp makes quick.
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 1; }));
    EXPECT_EQ(seen.detected.count(), 1);
    EXPECT_EQ(outputs(), QStringList({"scan_1bit.pdf"}));
}

TEST_F(WatchFolderIntake, WithoutLeasesAFileMustStayUnchangedAcrossTwoPasses)
{
    // A file system without leases: a copy in progress shows only as a growing file.
    setenv("TESSIVO_TEST_NO_FILE_LEASES", "1", 1);
    const std::string bytes = page();
    const std::filesystem::path path = intake_ / "scan.png";
    ASSERT_TRUE(TessivoTest::write_file_bytes(path, bytes.substr(0, bytes.size() / 2)));

    BatchWorker worker;
    WorkerSignals seen(worker);
    ASSERT_TRUE(worker.configureWatchFolder(quickSettings()));
    worker.setWatching(true);
    worker.scanWatchFolder();
    // The second half arrives between the two passes, so the second pass finds another size than
    // the first and has to start its wait again.
    ASSERT_TRUE(TessivoTest::write_file_bytes(path, bytes));
    worker.scanWatchFolder();
    EXPECT_EQ(seen.detected.count(), 0) << "it grew since the last pass";

    // The file no longer changes from here on, so the worker's own later passes find it unchanged
    // and take it.
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 1; }));
    EXPECT_EQ(seen.detected.count(), 1);
    EXPECT_EQ(seen.pageProcessed.count(), 1) << "the whole file was read";
}

TEST_F(WatchFolderIntake, AnEmptyFileIsNeverQueued)
{
    drop("empty.png", "");
    BatchWorker worker;
    WorkerSignals seen(worker);
    ASSERT_TRUE(worker.configureWatchFolder(quickSettings()));
    worker.setWatching(true);
    worker.scanWatchFolder();
    EXPECT_EQ(seen.detected.count(), 0);

    // The polling it keeps alive picks the file up once it has content.
    drop("empty.png", page());
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 1; }));
    EXPECT_EQ(seen.detected.count(), 1);
}

TEST_F(WatchFolderIntake, NotificationsOfTheIntakeFolderStartAPass)
{
    BatchWorker worker;
    WorkerSignals seen(worker);
    ASSERT_TRUE(worker.configureWatchFolder(quickSettings()));
    worker.setWatching(true);
    // This pass finds an empty folder. The file comes afterwards with no further call to
    // scanWatchFolder, so the worker must notice it unaided.
    worker.scanWatchFolder();
    drop("scan.png", page());
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 1; }));
    EXPECT_EQ(WorkerSignals::texts(seen.detected), QStringList({intakeFile("scan.png")}));

    // A new intake folder replaces the old one.
    const std::filesystem::path other = root_ / "other";
    std::filesystem::create_directory(other);
    WatchFolderSettings moved = quickSettings();
    moved.inputFolder = QString::fromStdString(other.string());
    // Watching stays on across the change: the new folder is picked up without another setWatching
    // or scanWatchFolder call.
    ASSERT_TRUE(worker.configureWatchFolder(moved));
    // This file goes into the old folder before the next one goes into the new folder, so it would
    // have had its chance if the old folder were still watched.
    drop("ignored.png", page());
    ASSERT_TRUE(TessivoTest::write_file_bytes(other / "taken.png", page()));
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 2; }));
    EXPECT_EQ(WorkerSignals::texts(seen.detected),
              QStringList({intakeFile("scan.png"), moved.inputFolder + "/taken.png"}));
}

TEST_F(WatchFolderIntake, FilesQueuedDuringAJobWaitForTheNextOne)
{
    drop("first.png", page());
    BatchWorker worker;
    WorkerSignals seen(worker);
    ASSERT_TRUE(worker.configureWatchFolder(quickSettings()));
    worker.setWatching(true);
    // The first job waits here until the second file is queued.
    bool dropped = false;
    // The blocking connection runs the lambda in the thread of the test while the job's thread
    // stands still until it returns. It needs two different threads: with the receiver in the
    // emitting thread it would deadlock.
    QObject::connect(
        &worker, &BatchWorker::jobStarted, &seen,
        [&](int) {
            // The exchange returns false on the first start and true from then on, so the start of
            // the second job does not drop another file.
            if (std::exchange(dropped, true)) return;
            drop("second.png", page());
            worker.scanWatchFolder();
        },
        Qt::BlockingQueuedConnection);
    worker.scanWatchFolder();
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 2; }));
    EXPECT_EQ(seen.detected.count(), 2);
    ASSERT_EQ(seen.started.count(), 2);
    // The second file was queued before the first job went on, yet that job keeps its count of 1.
    // Had the file joined it, there would be one job and a single finish signal.
    EXPECT_EQ(seen.started.at(0).at(0).toInt(), 1);
    EXPECT_EQ(seen.started.at(1).at(0).toInt(), 1);
    EXPECT_EQ(WorkerSignals::texts(seen.progress, 2), QStringList({"first.png", "second.png"}));
}

TEST_F(WatchFolderIntake, TwoWorkersNeverTakeTheSameFile)
{
    WatchFolderSettings settings = quickSettings();
    BatchWorker first;
    WorkerSignals firstSignals(first);
    ASSERT_TRUE(first.configureWatchFolder(settings));
    const QString secondOutput = QString::fromStdString((root_ / "output2").string());
    settings.outputFolder = secondOutput;
    BatchWorker second;
    WorkerSignals secondSignals(second);
    ASSERT_TRUE(second.configureWatchFolder(settings));
    first.setWatching(true);
    second.setWatching(true);
    // The second worker passes over the folder whenever the first reports progress, while
    // the first one's files are in flight or just finished.
    QObject::connect(&firstSignals, &WorkerSignals::jobProgress, &second,
                     &BatchWorker::scanWatchFolder);

    // The order of drops and passes fixes who gets what. The first worker passes when only the a
    // files exist, and the second then finds those in flight and takes the b files. The first
    // worker's next pass must leave the b files alone.
    for (int i = 0; i < 3; ++i) drop(QStringLiteral("a%1.png").arg(i), page(), 10 - i);
    first.scanWatchFolder();
    for (int i = 0; i < 3; ++i) drop(QStringLiteral("b%1.png").arg(i), page(), 5 - i);
    second.scanWatchFolder();
    first.scanWatchFolder();
    // Idle means that all six files are processed between the two workers and that every job
    // started has also finished. The page count alone could be reached while a job is still
    // ending.
    const auto idle = [&] {
        return firstSignals.pageProcessed.count() + secondSignals.pageProcessed.count() == 6 &&
               firstSignals.finished.count() == firstSignals.started.count() &&
               secondSignals.finished.count() == secondSignals.started.count();
    };
    ASSERT_TRUE(runUntil(idle));
    // With nothing in flight any more, each worker passes once more over files the other has
    // finished, and must still not take them.
    first.scanWatchFolder();
    second.scanWatchFolder();
    ASSERT_TRUE(runUntil(idle));

    EXPECT_EQ(firstSignals.detected.count(), 3);
    EXPECT_EQ(secondSignals.detected.count(), 3);
    // Each worker has its own output folder, so the listings show which of them wrote which file.
    EXPECT_EQ(outputs(), QStringList({"a0_1bit.pdf", "a1_1bit.pdf", "a2_1bit.pdf"}));
    EXPECT_EQ(QDir(secondOutput).entryList(QDir::Files, QDir::Name),
              QStringList({"b0_1bit.pdf", "b1_1bit.pdf", "b2_1bit.pdf"}));
}

TEST_F(WatchFolderIntake, AFileThatNeverBecomesWholeIsWrittenWithAWarning)
{
    // Taken as it is at once, instead of after a minute without change.
    setenv("TESSIVO_WATCH_FOLDER_TEST_TIMERS_MS", "20,60,20,0", 1);
    const std::string jpeg =
        TessivoTest::encodeImage(TessivoTest::inkedPage(200, 260, 100), "JPEG");
    // At 70 percent the JPEG has lost its end-of-image marker, while whole.jpg beside it serves as
    // the comparison that must not cause a warning.
    drop("scan.jpg", jpeg.substr(0, jpeg.size() * 7 / 10));
    drop("whole.jpg", jpeg);

    BatchWorker worker;
    WorkerSignals seen(worker);
    watch(worker);
    // The two files may come in one job or in two, so the wait counts progress signals and then
    // asks that no started job is left open.
    ASSERT_TRUE(runUntil([&] {
        return seen.progress.count() == 2 && seen.finished.count() == seen.started.count();
    }));
    EXPECT_EQ(outputs(), QStringList({"scan_1bit.pdf", "whole_1bit.pdf"}));
    const QStringList warnings = WorkerSignals::texts(seen.warnings);
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.first().startsWith(
        QStringLiteral("scan.jpg was written as it was, but it looks cut short")))
        << warnings.first().toStdString();
}

TEST_F(WatchFolderIntake, ANameThatIsNotUtf8IsReportedOnce)
{
    // Latin-1 bytes, as an older scanner or a copy from another system may write them.
    ASSERT_TRUE(TessivoTest::write_file_bytes(intake_ / std::string("r\xe9sum\xe9.png"), page()));
    // This name is not UTF-8 either, but a .txt file would not be taken under any name, so it must
    // not cause a second warning.
    ASSERT_TRUE(TessivoTest::write_file_bytes(intake_ / std::string("notes\xe9.txt"), "text"));
    drop("good.png", page());

    BatchWorker worker;
    WorkerSignals seen(worker);
    watch(worker);
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 1; }));
    // Two more passes meet the same unreadable name, and the exact list below fails if either
    // repeats the warning.
    worker.scanWatchFolder();
    worker.scanWatchFolder();

    EXPECT_EQ(WorkerSignals::texts(seen.detected), QStringList({intakeFile("good.png")}));
    // Each byte that cannot be decoded appears as U+FFFD, so the two \xe9 bytes become two
    // replacement characters in the message.
    const QString shown = intakeFile(QStringLiteral("r\uFFFDsum\uFFFD.png"));
    EXPECT_EQ(WorkerSignals::texts(seen.warnings),
              QStringList({shown + QStringLiteral(" is not processed: its name is not UTF-8 text, "
                                                  "so the watch folder cannot open it. Rename "
                                                  "it.")}));
}

// Probes: watch-folder workers in processes of their own, on this test's folders.
QProcess* startProbe(QObject* parent, const QString& intake, const QString& output, int outputs)
{
    // The parent owns the process object, so a test that returns early still has it destroyed
    // along with its owner. The call does not wait for the probe to end, which lets two probes run
    // side by side.
    auto* probe = new QProcess(parent);
    probe->start(QStringLiteral(TESSIVO_WATCH_FOLDER_PROBE),
                 {intake, output, QString::number(outputs)});
    return probe;
}

// The files a probe queued, once it ended idle.
QStringList probeDetections(QProcess& probe)
{
    // These are EXPECT checks rather than ASSERT, so after a timeout the output is still read and
    // can be shown with the failure.
    EXPECT_TRUE(probe.waitForFinished(120000));
    const QStringList lines =
        QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("idle"))) << lines.join(' ').toStdString();
    QStringList detected;
    for (const QString& line : lines) {
        // The prefix "detected " is 9 characters long, so mid(9) turns "detected first.png" into
        // "first.png".
        if (line.startsWith(QStringLiteral("detected "))) detected.append(line.mid(9));
    }
    return detected;
}

TEST_F(WatchFolderIntake, OnlyRegularFilesOfTheFolderItselfAreTaken)
{
    // A link would publish, readable by all, a file from anywhere the program may read.
    const std::filesystem::path privateFolder = root_ / "private";
    std::filesystem::create_directory(privateFolder);
    ASSERT_TRUE(TessivoTest::write_file_bytes(privateFolder / "secret.png", page()));
    ASSERT_EQ(::chmod((privateFolder / "secret.png").c_str(), 0600), 0);
    std::filesystem::create_symlink(privateFolder / "secret.png", intake_ / "link.png");
    drop("real.png", page(), 10);
    // This link points to a file in the intake folder itself and is still refused, so real.png is
    // taken once and not a second time under another name.
    std::filesystem::create_symlink(intake_ / "real.png", intake_ / "inner_link.png");
    // Opening a named pipe for reading normally blocks until someone writes to it, so a pass that
    // simply opened each matching name could hang here.
    ASSERT_EQ(::mkfifo((intake_ / "pipe.png").c_str(), 0600), 0);

    BatchWorker worker;
    WorkerSignals seen(worker);
    ASSERT_TRUE(worker.configureWatchFolder(quickSettings()));
    worker.setWatching(true);
    worker.scanWatchFolder();
    ASSERT_TRUE(runUntil([&] { return seen.finished.count() == 1; }));
    EXPECT_EQ(WorkerSignals::texts(seen.detected), QStringList({intakeFile("real.png")}));
    EXPECT_EQ(outputs(), QStringList({"real_1bit.pdf"}));
}

TEST_F(WatchFolderIntake, AFileChangedInPlaceAfterItWasTakenIsTakenAgain)
{
    // A second writing session changes the file without telling its folder.
    drop("scan.png", page(), 10);
    BatchWorker worker;
    WorkerSignals seen(worker);
    ASSERT_TRUE(worker.configureWatchFolder(quickSettings()));
    worker.setWatching(true);
    worker.scanWatchFolder();
    // The wait ends when the page is processed, not when the job finishes, so the change below may
    // come while the first job is still closing.
    ASSERT_TRUE(runUntil([&] { return seen.pageProcessed.count() == 1; }));

    const std::string wider =
        TessivoTest::encodeImage(TessivoTest::inkedPage(300, 260, 100), "PNG");
    {
        // Truncating rewrites the same file instead of replacing it. The block closes it at its
        // end, and until then a pass would find it still open for writing.
        QFile file(intakeFile("scan.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(wider.data(), qint64(wider.size())), qint64(wider.size()));
    }
    ASSERT_TRUE(runUntil([&] {
        return seen.pageProcessed.count() == 2 && seen.finished.count() == seen.started.count();
    }));
    EXPECT_EQ(seen.detected.count(), 2);
    EXPECT_EQ(outputs(), QStringList({"scan_1bit.pdf"}));
}

TEST_F(WatchFolderIntake, AFileWrittenInTwoSessionsIsTakenWhole)
{
    std::vector<QImage> pages;
    // The widths run from 200 to 240 in steps of 10, so no two pages are the same.
    for (int i = 0; i < 5; ++i) pages.push_back(TessivoTest::inkedPage(200 + 10 * i, 260, 100));
    const std::string tiff = TessivoTest::grayTiff(pages, 100);
    ASSERT_FALSE(tiff.empty());
    const std::size_t firstSession = tiff.size() * 6 / 10;
    // The first part arrives closed and renamed, so no open writer gives it away and only its
    // contents show that more is to come.
    drop("scan.tif", tiff.substr(0, firstSession));

    BatchWorker worker;
    WorkerSignals seen(worker);
    ASSERT_TRUE(worker.configureWatchFolder(quickSettings()));
    worker.setWatching(true);
    worker.scanWatchFolder();
    // The file now waits as one that looks cut short. SetUp allows 5000 milliseconds for that, and
    // the rest is appended well within it.
    EXPECT_EQ(seen.detected.count(), 0) << "three of five pages are no document";

    {
        QFile file(intakeFile("scan.tif"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        const qint64 rest = qint64(tiff.size() - firstSession);
        ASSERT_EQ(file.write(tiff.data() + firstSession, rest), rest);
    }
    // The polling that the waiting file keeps alive takes it once it is whole.
    ASSERT_TRUE(runUntil([&] {
        // The signal counts documents here and not pages: the five-page TIFF raises it once.
        return seen.pageProcessed.count() == 1 && seen.finished.count() == seen.started.count();
    }));
    EXPECT_EQ(seen.detected.count(), 1);
    ASSERT_EQ(outputs(), QStringList({"scan_1bit.pdf"}));
    // This needs the pdfinfo tool on the test machine. Only the page count shows that the output
    // holds both sessions and not just the first.
    const TessivoTest::CommandResult info =
        TessivoTest::run_command({"pdfinfo", outputFile("scan_1bit.pdf").toStdString()});
    EXPECT_NE(info.output.find("Pages:           5"), std::string::npos) << info.output;
}

TEST_F(WatchFolderIntake, ARestartedProgramSkipsWhatItFinishedBefore)
{
    drop("first.png", page(), 20);
    drop("second.png", page(), 10);
    const QString intake = quickSettings().inputFolder;
    const QString output = quickSettings().outputFolder;
    QObject owner;
    // The first probe has ended before the second starts, so nothing held in memory can tell the
    // second one that these files are done. The record must outlast the process.
    EXPECT_EQ(probeDetections(*startProbe(&owner, intake, output, 2)),
              QStringList({"first.png", "second.png"}));
    EXPECT_EQ(probeDetections(*startProbe(&owner, intake, output, 2)), QStringList());

    EXPECT_EQ(outputs(), QStringList({"first_1bit.pdf", "second_1bit.pdf"}));

    // A file changed while the program was down is taken again.
    QFile file(intakeFile("second.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                 QFileDevice::FileModificationTime));
    file.close();
    // Only the touched file comes back. The unchanged first.png stays skipped in this third
    // process too.
    EXPECT_EQ(probeDetections(*startProbe(&owner, intake, output, 2)), QStringList({"second.png"}));
}

TEST_F(WatchFolderIntake, TwoProgramsOnOneFolderTakeEachFileOnce)
{
    for (int i = 0; i < 6; ++i) drop(QStringLiteral("scan%1.png").arg(i), page(), 20 - i);
    const QString intake = quickSettings().inputFolder;
    const QString output = quickSettings().outputFolder;
    QObject owner;
    // Both probes are started before either is waited for, so they compete for the same six files.
    QProcess* first = startProbe(&owner, intake, output, 6);
    QProcess* second = startProbe(&owner, intake, output, 6);
    QStringList detected = probeDetections(*first) + probeDetections(*second);
    // How the files are split between the two programs is not fixed, so the lists are joined and
    // sorted. A file taken by both would appear twice and break the comparison.
    detected.sort();
    EXPECT_EQ(detected, QStringList({"scan0.png", "scan1.png", "scan2.png", "scan3.png",
                                     "scan4.png", "scan5.png"}));
    EXPECT_EQ(outputs(), QStringList({"scan0_1bit.pdf", "scan1_1bit.pdf", "scan2_1bit.pdf",
                                      "scan3_1bit.pdf", "scan4_1bit.pdf", "scan5_1bit.pdf"}));
}

}  // namespace
