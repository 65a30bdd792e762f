// The bridge client: source listing through TessivoTwain32, and scans read line by line
// from a scripted stand-in (malformed lines, CR LF endings, paths with "|" or outside the
// folder, crashes, silence until the watchdog) and from the real bridge driving the fake
// TWAIN managers. Every scan must end with its temporary folder removed and no child left.

#include "app/intake/twain_controller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <vector>

#include "tests/app/intake/controller_signal_log.h"
#include "tests/app/intake/intake_fixture.h"
#include "tests/support/test_environment.h"

namespace TessivoTest {
namespace {

using Tessivo::ScannerConfig;
using Tessivo::TwainController;

const WId kWindow = kTestWindow;
// The bridge's source name with the controller's suffix. Selection goes by this entry, while the
// bridge is asked for "Alpha" alone.
const QString kAlpha = QStringLiteral("Alpha [TWAIN 32-bit]");

// Lists one source, "Alpha"; `scan` runs for "--scan". page FIXTURE NAME DPI BITS copies
// a fixture into the scan folder and prints its PAGE line.
QString scanScenario(const QString& scan)
{
    // The listing branch exits, so the scan part does not run for it. "page gray.bmp p.bmp 300 8"
    // prints "PAGE|300|8|" and the path of p.bmp in $OUT: the fields come in another order than
    // the arguments. The quotes keep an empty DPI or a name with "|" as one argument.
    return QStringLiteral(
               "[ \"$JOB\" = --list ] && { printf 'SOURCE|Alpha\\n'; exit 0; }\n"
               "page() { cp \"$FIXTURES/$1\" \"$OUT/$2\"; printf 'PAGE|%s|%s|%s\\n' \"$3\" \"$4\" "
               "\"$OUT/$2\"; }\n") +
           scan + QLatin1Char('\n');
}

ScannerConfig config(int dpi = 300, int sourceMode = 1, bool color = false, bool showUi = false)
{
    return scanRequest(dpi, sourceMode, color, showUi);
}

// An event is the signal's word and then its values: "page 1 200" is the second page, as indices
// start at 0, at 200 dpi; "completed 7" gives the page count.
struct ScenarioRow {
    const char* name;
    QString scenario;    // the scan part of scanScenario
    QStringList events;  // after the opening status
};

class BridgeClientTest : public IntakeTest {
protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        QImage gray(40, 30, QImage::Format_Grayscale8);
        gray.fill(120);
        writeFixture(QStringLiteral("gray.bmp"), gray);
        QImage mono(40, 30, QImage::Format_Mono);
        // In a new one-bit QImage index 1 is white and index 0 black, so this is a white page with
        // one black dot at (3, 4). The one-bit test reads both shades back, which would show
        // swapped colours.
        mono.fill(1);
        mono.setPixel(3, 4, 0);
        writeFixture(QStringLiteral("mono.bmp"), mono);
        QImage colour(40, 30, QImage::Format_RGB32);
        colour.fill(qRgb(200, 40, 10));
        writeFixture(QStringLiteral("colour.bmp"), colour);
    }

    std::unique_ptr<ControllerSignalLog> scanAlpha(const ScannerConfig& request)
    {
        return scan(request, kAlpha);
    }

    // The scan's bridge run: its folder must be gone and its process ended.
    void expectScanCleanedUp()
    {
        // The listing is recorded as a run too, but it comes before the scan, so the last record
        // is the scan's. A failed ASSERT leaves only this function; the calling test goes on.
        const QList<BridgeRunRecord> runs = bridgeRuns();
        ASSERT_FALSE(runs.isEmpty());
        const BridgeRunRecord& run = runs.last();
        // QFileInfo::exists is false for an empty name, so without this the next check would pass
        // and prove nothing.
        ASSERT_FALSE(run.outFolder().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(run.outFolder())) << run.outFolder().toStdString();
        EXPECT_TRUE(processGone(run.pid));
    }

    // Scans Alpha at 300 dpi once per row and compares every signal after the opening.
    void expectScenarios(const std::vector<ScenarioRow>& rows);
};

QString opening(const QString& entry = kAlpha)
{
    return QStringLiteral("status Opening 32-bit TWAIN scanner: %1...").arg(entry);
}

void BridgeClientTest::expectScenarios(const std::vector<ScenarioRow>& rows)
{
    for (const ScenarioRow& row : rows) {
        SCOPED_TRACE(row.name);
        setScenario(scanScenario(row.scenario));
        const auto log = scanAlpha(config(300));
        EXPECT_EQ(log->events, QStringList{opening()} + row.events);
        expectScanCleanedUp();
    }
}

struct ListingRow {
    const char* name;
    const char* scenario;
    QStringList bridgeEntries;
    int listingMs;
};

// Names are trimmed, and blank or repeated ones dropped. The word SOURCE must be in capitals and
// ends at the first "|", so "SOURCE|a|b" names "a|b", and a last line without LF still counts. A
// child that outlives the deadline gives no source at all, not even the one it has printed.
TEST_F(BridgeClientTest, ListingTakesEachDistinctSourceLineAndNothingFromAHungChild)
{
    const ListingRow rows[] = {
        {"names in order, trimmed",
         "printf 'SOURCE|Alpha\\nSOURCE|  Beta Scanner  \\n'",
         {kAlpha, "Beta Scanner [TWAIN 32-bit]"},
         5000},
        {"blank and repeated names",
         "printf 'SOURCE|   \\nSOURCE|Alpha\\nSOURCE|Alpha\\n'",
         {kAlpha},
         5000},
        {"CR LF endings and other lines",
         "printf 'STATUS|x\\r\\nsource|lower\\r\\nSOURCE|Alpha\\r\\nDONE|0\\r\\nSOURCE|a|b'",
         {kAlpha, "a|b [TWAIN 32-bit]"},
         5000},
        {"a child that does not end", "printf 'SOURCE|Late\\n'; exec sleep 600", {}, 300},
    };
    for (const ListingRow& row : rows) {
        SCOPED_TRACE(row.name);
        setScenario(QString::fromUtf8(row.scenario));
        // The deadlines, in milliseconds, are for a listing, a scan with the scanner's dialog and
        // a scan without it. No scan starts here, so only the first counts: 300 cuts off the hung
        // child, 5000 leaves the others time to end.
        shortenBridgeDeadlines(row.listingMs, 610000, 190000);
        TwainController controller;
        ASSERT_TRUE(controller.initialize(kWindow));
        EXPECT_EQ(controller.sourceNames(), withVirtualSources(row.bridgeEntries));
        EXPECT_EQ(controller.selectedSource(), controller.sourceNames().first());
        const BridgeRunRecord run = bridgeRuns().last();
        EXPECT_EQ(run.arguments, QStringList{"--list"});
        // In the hung row, exec has put sleep in the shell's place, so killing the child ends the
        // sleeper itself and leaves no process behind.
        EXPECT_TRUE(processGone(run.pid));
    }
}

struct ArgumentsRow {
    const char* name;
    ScannerConfig request;
    QStringList expected;  // with "<out>" for the folder
};

// The resolution is held between 100 and 1200, so 50 becomes 100 and 2000 becomes 1200, while 0
// stands for 300. Source mode 0 is the flatbed and 2 duplex; 1 and an unknown mode such as 7 both
// use the feeder.
TEST_F(BridgeClientTest, ScanArgumentsFollowTheRequest)
{
    setScenario(scanScenario("printf 'CANCELED\\n'"));
    const ArgumentsRow rows[] = {
        {"low resolution raised, flatbed",
         config(50, 0),
         {"--dpi", "100", "--source", "flatbed", "--color", "0", "--show-ui", "0"}},
        {"no resolution, feeder, colour",
         config(0, 1, true),
         {"--dpi", "300", "--source", "adf", "--color", "1", "--show-ui", "0"}},
        {"high resolution lowered, duplex, dialog",
         config(2000, 2, false, true),
         {"--dpi", "1200", "--source", "duplex", "--color", "0", "--show-ui", "1"}},
        {"unknown mode feeds",
         config(600, 7),
         {"--dpi", "600", "--source", "adf", "--color", "0", "--show-ui", "0"}},
    };
    for (const ArgumentsRow& row : rows) {
        SCOPED_TRACE(row.name);
        scanAlpha(row.request);
        const BridgeRunRecord run = bridgeRuns().last();
        // Twelve are "--scan", the name, "--out", the folder and four options with their values.
        // The folder, at index 3, has a name the test cannot know beforehand, so both comparisons
        // leave it out.
        ASSERT_EQ(run.arguments.size(), 12);
        EXPECT_EQ(run.arguments.mid(0, 3), QStringList({"--scan", "Alpha", "--out"}));
        EXPECT_EQ(run.arguments.mid(4), row.expected);
        expectScanCleanedUp();
    }
}

// A page's own DPI field counts from 50 to 2400, both ends included. Empty, "abc", 49 and 2401
// fall back to the resolution of the scan, here 200, a value that none of the fields holds, so a
// fallback shows. A bad field does not cost the page.
TEST_F(BridgeClientTest, PagesKeepAUsableDpiFieldAndOtherwiseTakeTheScanResolution)
{
    setScenario(
        scanScenario("page gray.bmp p1.bmp 600 8\n"
                     "page gray.bmp p2.bmp '' 8\n"
                     "page gray.bmp p3.bmp abc 8\n"
                     "page gray.bmp p4.bmp 49 8\n"
                     "page gray.bmp p5.bmp 2401 8\n"
                     "page gray.bmp p6.bmp 50 8\n"
                     "page gray.bmp p7.bmp 2400 8\n"
                     "printf 'DONE|7\\n'"));
    const auto log = scanAlpha(config(200));
    EXPECT_EQ(log->events,
              QStringList({opening(), "page 0 600", "page 1 200", "page 2 200", "page 3 200",
                           "page 4 200", "page 5 50", "page 6 2400", "completed 7",
                           "status 32-bit TWAIN scan complete. Ingested 7 page(s)."}));
    ASSERT_EQ(log->pages.size(), 7);
    EXPECT_EQ(log->pages[0].size(), QSize(40, 30));
    expectScanCleanedUp();
}

// Either sign is enough for a one-bit page: gray.bmp counts by its BITS field of 1, mono.bmp by
// its pixels although its field says 8. Hence "onebit 2 200", where 200 is both the first and the
// lower resolution of the two. No DONE line is printed, as the end of the process is enough.
TEST_F(BridgeClientTest, OneBitPagesArriveAsGrayAndAreCountedBeforeTheOutcome)
{
    setScenario(
        scanScenario("page colour.bmp c.bmp 300 24\n"
                     "page gray.bmp g.bmp 200 1\n"     // said to be 1-bit
                     "page mono.bmp m.bmp 400 8\n"));  // is 1-bit
    const auto log = scanAlpha(config(300));
    EXPECT_EQ(log->events, QStringList({opening(), "page 0 300", "page 1 200", "page 2 400",
                                        "onebit 2 200", "completed 3",
                                        "status 32-bit TWAIN scan complete. Ingested 3 page(s)."}));
    ASSERT_EQ(log->pages.size(), 3);
    EXPECT_NE(log->pages[0].format(), QImage::Format_Grayscale8);
    EXPECT_EQ(log->pages[1].format(), QImage::Format_Grayscale8);
    const QImage& mono = log->pages[2];
    ASSERT_EQ(mono.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(mono.pixel(3, 4)), 0);
    EXPECT_EQ(qGray(mono.pixel(0, 0)), 255);
}

// Only the first three "|" of a PAGE line divide it, so the path may hold more. STATUS text keeps
// its leading blanks, which is why its event has three spaces after "status"; just the CR is taken
// off. A path outside the scan folder gives a status and no page, and an unreadable image is
// passed over without a signal of its own.
TEST_F(BridgeClientTest, LinesAreReadWhateverTheirEndingsAndPathsAreTrustedOnlyInTheFolder)
{
    const QString outside = QString::fromStdString((fixtures_ / "gray.bmp").string());
    const QString complete1 =
        QStringLiteral("status 32-bit TWAIN scan complete. Ingested 1 page(s).");
    const QString complete0 =
        QStringLiteral("status 32-bit TWAIN scan complete. Ingested 0 page(s).");
    // In the malformed row no line has an effect: the PAGE lines lack a path, "page" and
    // "Canceled" have the wrong case, and " CANCELED x" is not the bare word. DONE|5 does not set
    // the count either; completed reports the pages taken, here 0.
    expectScenarios({
        {"CR LF endings",
         "cp \"$FIXTURES/gray.bmp\" \"$OUT/p.bmp\"\n"
         "printf 'STATUS|  Warming | up\\r\\nPAGE|300|8|%s\\r\\nDONE|1\\r\\n' \"$OUT/p.bmp\"",
         {"status   Warming | up", "page 0 300", "completed 1", complete1}},
        {"a | inside the path",
         "page gray.bmp 'a|b|c.bmp' 300 8",
         {"page 0 300", "completed 1", complete1}},
        {"a last line without LF",
         "cp \"$FIXTURES/gray.bmp\" \"$OUT/p.bmp\"; printf 'PAGE|300|8|%s' \"$OUT/p.bmp\"",
         {"page 0 300", "completed 1", complete1}},
        {"malformed and foreign lines",
         "printf 'PAGE|300\\nPAGE|300|8\\npage|300|8|x\\nGARBAGE\\n\\n   "
         "\\n\\377\\376|\\nSOURCE|x\\n"
         "Canceled\\n CANCELED x\\nDONE|5\\n'",
         {"completed 0", complete0}},
        {"a file outside the folder",
         "printf 'PAGE|300|8|%s\\n' \"$FIXTURES/gray.bmp\"",
         {"status Ignored a page file outside the scan folder: " + outside, "completed 0",
          complete0}},
        {"a file that is no image",
         "printf 'not a bitmap' > \"$OUT/bad.bmp\"\n"
         "printf 'PAGE|300|8|%s\\n' \"$OUT/bad.bmp\"",
         {"completed 0", complete0}},
    });
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(BridgeClientTest, WithoutATemporaryFolderNoScanIsStarted)
{
    setScenario(scanScenario("page gray.bmp p.bmp 300 8"));
    // A file where the temporary folder should be: no folder can be made inside it.
    const std::filesystem::path notAFolder = root_ / "not a folder";
    ASSERT_TRUE(write_file_bytes(notAFolder, "x"));
    const QByteArray temporary = qgetenv("TMPDIR");
    // Qt takes its temporary folder from TMPDIR. The variable belongs to the whole process, so it
    // is changed only for the scan, after the fixture has set up its files, and put back before
    // the checks.
    setenv("TMPDIR", notAFolder.c_str(), 1);
    const auto log = scanAlpha(config());
    setenv("TMPDIR", temporary.constData(), 1);
    EXPECT_EQ(log->events, QStringList({opening(),
                                        "failed Could not create temporary directory for 32-bit "
                                        "TWAIN scan transfer."}));
    const QList<BridgeRunRecord> runs = bridgeRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].arguments, QStringList{"--list"});
}

// One page taken outweighs whatever comes later: a cancel, an error line or a crash then still
// ends in a normal completion. Without a page, an error line ends in failed with its text, a
// cancel in completed 0 with its own status, and a process that dies by a signal in the launch
// failure. An end with code 0 and no lines is a completion with 0 pages.
TEST_F(BridgeClientTest, TheOutcomeFollowsPagesThenTimeOutThenErrorThenCancel)
{
    const QString complete1 =
        QStringLiteral("status 32-bit TWAIN scan complete. Ingested 1 page(s).");
    const QString failed = QStringLiteral("status 32-bit TWAIN scan failed (%1).").arg(kAlpha);
    // Exit code 5 replaces the bridge's text by the controller's own about the transfer folder;
    // with 2, 3 and 4 the text of the last ERROR line stands, trimmed, so "  second  " becomes
    // "second". $$ is the shell's own process, so kill makes the child itself end by the signal.
    expectScenarios({
        {"cancelled",
         "printf 'CANCELED\\n'",
         {"completed 0", "status 32-bit TWAIN scan canceled (" + kAlpha + ")."}},
        {"cancelled after a page",
         "page gray.bmp p.bmp 300 8; printf 'CANCELED\\n'",
         {"page 0 300", "completed 1", complete1}},
        {"an error line",
         "printf 'ERROR|Could not open 32-bit TWAIN scanner driver: Alpha\\n'; exit 2",
         {"failed Could not open 32-bit TWAIN scanner driver: Alpha", failed}},
        {"the last error line counts",
         "printf 'ERROR|first\\nERROR|  second  \\n'; exit 3",
         {"failed second", failed}},
        {"an error after a page",
         "page gray.bmp p.bmp 300 8; printf 'ERROR|late\\n'; exit 4",
         {"page 0 300", "completed 1", complete1}},
        {"an unusable page folder is told apart by its exit code",
         "printf \"ERROR|Output folder '$OUT' is not an existing folder owned by the current "
         "user.\\n\"; exit 5",
         {"failed 32-bit TWAIN bridge could not write pages to its transfer folder; scanner '" +
              kAlpha + "' was not started.",
          failed}},
        {"a time-out keeps the bridge's text",
         "printf \"ERROR|Scanner 'Alpha' timed out waiting for page transfer.\\n\"; exit 4",
         {"failed Scanner 'Alpha' timed out waiting for page transfer.", failed}},
        {"a crash before any page",
         "printf 'STATUS|Configured\\n'; kill -SEGV $$",
         {"status Configured", "failed Could not launch 32-bit TWAIN helper (TessivoTwain32.exe).",
          failed}},
        {"a crash after a page",
         "page gray.bmp p.bmp 300 8; kill -SEGV $$",
         {"page 0 300", "completed 1", complete1}},
        {"an end without a word",
         "exit 0",
         {"completed 0", "status 32-bit TWAIN scan complete. Ingested 0 page(s)."}},
    });
}

struct WatchdogRow {
    const char* name;
    QString scenario;
    bool dialog;
    QStringList events;  // after the opening status
};

TEST_F(BridgeClientTest, TheWatchdogKillsASilentChild)
{
    // Only the deadline of the scan's kind is short; the other would outlast the test.
    const QString timedOut =
        QStringLiteral("failed 32-bit TWAIN scanner '%1' timed out waiting for page transfer.")
            .arg(kAlpha);
    const QString status = QStringLiteral("status 32-bit TWAIN scan timed out (%1).").arg(kAlpha);
    const WatchdogRow rows[] = {
        {"silent without the dialog", "exec sleep 600", false, {timedOut, status}},
        {"silent with the dialog", "exec sleep 600", true, {timedOut, status}},
        {"silent after a page",
         "page gray.bmp p.bmp 300 8; exec sleep 600",
         false,
         {"page 0 300", "completed 1", "status 32-bit TWAIN scan complete. Ingested 1 page(s)."}},
    };
    for (const WatchdogRow& row : rows) {
        SCOPED_TRACE(row.name);
        setScenario(scanScenario(row.scenario));
        // The second deadline is for scans with the dialog, the third for those without. A
        // controller that took the wrong one would wait 600000 ms, as long as the child sleeps.
        shortenBridgeDeadlines(5000, row.dialog ? 400 : 600000, row.dialog ? 600000 : 400);
        const auto log = scanAlpha(config(300, 1, false, row.dialog));
        EXPECT_EQ(log->events, QStringList{opening()} + row.events);
        expectScanCleanedUp();
    }
}

// Deletes the controller at two moments: inside its own signal, while the code that emitted is
// still on the stack, and from a timer once the slot has returned. In both cases the child has to
// die and its folder go with the controller.
TEST_F(BridgeClientTest, DeletingTheControllerDuringAScanKillsTheChildAndEmitsNothingMore)
{
    setScenario(scanScenario("printf 'STATUS|started\\n'; exec sleep 600"));
    for (const bool fromTheSlot : {true, false}) {
        SCOPED_TRACE(fromTheSlot ? "deleted inside the status slot" : "deleted by a later event");
        auto* controller = new TwainController;
        controller->initialize(kWindow);
        ASSERT_TRUE(controller->selectScanner(kAlpha));
        QStringList events;
        QObject::connect(controller, &TwainController::scannerStatusChanged, controller,
                         [&events, controller, fromTheSlot](const QString& text) {
                             events << text;
                             if (text != QStringLiteral("started")) return;
                             if (fromTheSlot) {
                                 delete controller;
                             } else {
                                 QTimer::singleShot(0, [controller] { delete controller; });
                             }
                         });
        // Outcome signals are recorded only to prove that none comes: the expected list ends at
        // "started".
        QObject::connect(controller, &TwainController::scanCompleted,
                         [&events] { events << "completed"; });
        QObject::connect(controller, &TwainController::scanFailed,
                         [&events] { events << "failed"; });

        QEventLoop loop;
        // Queued: the loop regains control only after the acquisition has returned.
        QObject::connect(controller, &QObject::destroyed, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        ASSERT_TRUE(controller->startScan(config()));
        loop.exec();
        EXPECT_EQ(events,
                  QStringList({"Opening 32-bit TWAIN scanner: " + kAlpha + "...", "started"}));
        expectScanCleanedUp();
    }
}

FakeSource fakeScanner(int pages)
{
    FakeSource source;
    source.name = "Fake Scanner";
    source.notify = FakeSource::Notify::callback;
    source.pages.assign(static_cast<std::size_t>(pages), FakePage{});
    return source;
}

TEST_F(BridgeClientTest, TheRealBridgeListsAndScansTheFakeManagersSources)
{
    FakeDsmScript script;
    FakeSource source = fakeScanner(3);
    // Three kinds of page in one batch: the default, one bit with two palette entries, and eight
    // bits with 256. A width of 17 is no multiple of 8, so a width rounded to whole bytes would
    // fail the size check.
    source.pages[1].dib.bits = 1;
    source.pages[1].dib.table_entries = 2;
    source.pages[1].dib.width = 17;
    source.pages[2].dib.bits = 8;
    source.pages[2].dib.table_entries = 256;
    // 23622 pixels per metre times 0.0254 is 599.9988, rounded to 600: the page's own resolution,
    // which wins over the 300 asked for.
    source.pages[2].dib.x_pels_per_meter = 23622;  // 600 dpi
    FakeSource older = fakeScanner(0);
    older.twain = 1;
    older.name = "Older Scanner";
    script.sources = {source, older};
    useRealBridge(script);

    const QString entry = QStringLiteral("Fake Scanner [TWAIN 32-bit]");
    const auto log = scan(config(300, 1), entry);
    // The in-process manager lists the same fake sources under their own names first.
    const qsizetype bridgeAt = controller_->sourceNames().indexOf("Older Scanner [TWAIN 32-bit]");
    ASSERT_GE(bridgeAt, 0);
    EXPECT_EQ(controller_->sourceNames().mid(bridgeAt, 2),
              QStringList({"Older Scanner [TWAIN 32-bit]", entry}));
    EXPECT_EQ(log->events,
              QStringList(
                  {opening(entry),
                   "status Configured Fake Scanner to 8-bit Grayscale (300 DPI) via 32-bit TWAIN.",
                   "page 0 300", "page 1 300", "page 2 600", "onebit 1 300", "completed 3",
                   "status 32-bit TWAIN scan complete. Ingested 3 page(s)."}));
    ASSERT_EQ(log->pages.size(), 3);
    EXPECT_EQ(log->pages[0].size(), QSize(10, 2));
    EXPECT_EQ(log->pages[1].size(), QSize(17, 2));
    EXPECT_EQ(log->pages[1].format(), QImage::Format_Grayscale8);
    expectScanCleanedUp();
}

// The fake source refuses to be enabled, so the bridge ends with an ERROR line and no page. That
// text comes out as the failed signal, followed by the status.
TEST_F(BridgeClientTest, TheRealBridgesErrorLineBecomesTheFailure)
{
    FakeDsmScript script;
    FakeSource source = fakeScanner(1);
    source.enable = FakeSource::Enable::never;
    script.sources = {source};
    useRealBridge(script);

    const QString entry = QStringLiteral("Fake Scanner [TWAIN 32-bit]");
    const auto log = scan(config(), entry);
    EXPECT_EQ(log->events.mid(log->events.size() - 2),
              QStringList({"failed Scanner 'Fake Scanner' rejected start request (check paper, "
                           "power, or connection).",
                           "status 32-bit TWAIN scan failed (" + entry + ")."}));
    expectScanCleanedUp();
}

}  // namespace
}  // namespace TessivoTest
