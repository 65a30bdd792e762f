// WIA acquisition on SANE: against SANE's own "test" backend the listing, flatbed and
// feeder scans in grey, colour and 1-bit, the resolution and its fallbacks and the missing
// driver dialog; against the fake backend of tests/fake_sane the failures a scanner
// reports, each with its user message, and the document handling it is sent.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/intake/twain_controller.h"
#include "app/intake/wia_error_message.h"
#include "tests/app/intake/controller_signal_log.h"
#include "tests/app/intake/intake_fixture.h"
#include "tests/support/process_table.h"

namespace TessivoTest {
namespace {

using Tessivo::TwainController;
namespace Wia = TessivoCore::Wia;

// Vendor and model of SANE's test device with the suffix that marks a WIA source.
const QString kTester = QStringLiteral("Noname frontend-tester [WIA]");

// The log keeps each signal as one line of text whose first word tells its kind, such as "status",
// "page", "completed" or "failed".
QString opening()
{
    return QStringLiteral("status Opening WIA hardware scanner: %1...").arg(kTester);
}

// Takes the resolution that was requested, not the one used in the end: a request for 2400 is
// announced as 2400 although its page arrives with 1200.
QString scanning(int dpi)
{
    return QStringLiteral("status Scanning via WIA (%1, %2 DPI)...").arg(kTester).arg(dpi);
}

QString complete(int pages)
{
    return QStringLiteral("status WIA scan complete. Ingested %1 page(s).").arg(pages);
}

// Pages are numbered from 0: pageEvents(2, 100) gives "page 0 100" and "page 1 100".
QStringList pageEvents(int pages, int dpi)
{
    QStringList events;
    for (int i = 0; i < pages; ++i) events << QStringLiteral("page %1 %2").arg(i).arg(dpi);
    return events;
}

using WiaAcquisitionTest = IntakeTest;

TEST_F(WiaAcquisitionTest, ScannersAreListedOnceByVendorAndModel)
{
    // This has to come before the controller, whose initialize() looks for the scanners.
    useSaneTestBackend("number_of_devices 2\n");
    TwainController controller;
    ASSERT_TRUE(controller.initialize(kTestWindow));
    // Both test devices share their name: the first one's entry stands for them.
    EXPECT_EQ(controller.sourceNames(), withVirtualSources({kTester}));
    // The test selects nothing itself, so listing alone must leave the real scanner selected and
    // not one of the virtual sources.
    EXPECT_EQ(controller.selectedSource(), kTester);
}

// One scan with SANE's test backend. The settings are lines of its configuration, each ended by a
// newline; size and format hold for every page of the scan.
struct ScanRow {
    const char* name;
    std::string settings;
    Tessivo::ScannerConfig request;
    QStringList events;  // after the opening status
    QSize size;
    QImage::Format format;
};

// GoogleTest finds this by the type of its argument and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ScanRow& row, std::ostream* out)
{
    *out << row.name;
}

class WiaScanTest : public IntakeTest, public testing::WithParamInterface<ScanRow> {};

TEST_P(WiaScanTest, DeliversThePagesOfTheChosenSource)
{
    const ScanRow& row = GetParam();
    useSaneTestBackend(row.settings);
    const auto log = scan(row.request, kTester);
    // Comparing the whole list also checks the order and that nothing else was sent. It fixes the
    // number of pages too, since the loop below would pass with none.
    EXPECT_EQ(log->events, QStringList{opening()} + row.events);
    for (const QImage& page : log->pages) {
        EXPECT_EQ(page.size(), row.size);
        EXPECT_EQ(page.format(), row.format);
        if (page.format() == QImage::Format_Mono) {
            // SANE's 1-bit grey frames use 0 for white and 1 for black, so index 0 must be white.
            // A table the other way round would show the page inverted.
            EXPECT_EQ(page.colorTable(), QList<QRgb>({qRgb(255, 255, 255), qRgb(0, 0, 0)}));
        } else if (page.format() != QImage::Format_RGB32) {
            // For an image with a colour table this holds only if entry i is the grey (i, i, i),
            // so the indices can be read as brightness.
            EXPECT_TRUE(page.isGrayscale());
        }
    }
}

// The arguments of scanRequest are the resolution, the source (0 flatbed, 1 feeder, 2 duplex),
// colour and the driver dialog. Except for the hand scanner, a page is 2 * dpi - 1 wide and dpi -
// 1 high: 199 x 99 at 100, 599 x 299 at 300 and 2399 x 1199 at 1200. The size therefore proves
// which resolution the scanner really used, whatever the page event says. The row names become
// part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scans, WiaScanTest,
    testing::Values(
        ScanRow{"FlatbedGrey",
                "",
                scanRequest(100, 0),
                QStringList{scanning(100)} + pageEvents(1, 100) +
                    QStringList{"completed 1", complete(1)},
                {199, 99},
                QImage::Format_Indexed8},
        ScanRow{"FeederTenPagesThenEmpty",
                "",
                scanRequest(100, 1),
                QStringList{scanning(100)} + pageEvents(10, 100) +
                    QStringList{"completed 10", complete(10)},
                {199, 99},
                QImage::Format_Indexed8},
        // The test device has no duplex feeder: the scan feeds one side.
        ScanRow{"DuplexFallsBackToTheFeeder",
                "",
                scanRequest(100, 2),
                QStringList{scanning(100)} + pageEvents(10, 100) +
                    QStringList{"completed 10", complete(10)},
                {199, 99},
                QImage::Format_Indexed8},
        ScanRow{"Colour",
                "test-picture \"Color pattern\"\n",
                scanRequest(100, 0, true),
                QStringList{scanning(100)} + pageEvents(1, 100) +
                    QStringList{"completed 1", complete(1)},
                {199, 99},
                QImage::Format_RGB32},
        ScanRow{"OneBitCountedBeforeTheOutcome",
                "depth 1\ntest-picture \"Grid\"\n",
                scanRequest(100, 1),
                QStringList{scanning(100)} + pageEvents(10, 100) +
                    QStringList{"onebit 10 100", "completed 10", complete(10)},
                {199, 99},
                QImage::Format_Mono},
        ScanRow{"SixteenBitGreyKeepsItsHighByte",
                "depth 16\n",
                scanRequest(100, 0),
                QStringList{scanning(100)} + pageEvents(1, 100) +
                    QStringList{"completed 1", complete(1)},
                {199, 99},
                QImage::Format_Indexed8},
        // A hand scanner tells its height only by ending the page.
        ScanRow{"HeightUnknownInAdvance",
                "hand-scanner true\n",
                scanRequest(100, 0),
                QStringList{scanning(100)} + pageEvents(1, 100) +
                    QStringList{"completed 1", complete(1)},
                {433, 669},
                QImage::Format_Indexed8},
        ScanRow{
            "NoResolutionScansAt300",
            "",
            scanRequest(0, 0),
            QStringList{scanning(0)} + pageEvents(1, 300) + QStringList{"completed 1", complete(1)},
            {599, 299},
            QImage::Format_Indexed8},
        ScanRow{"TooHighIsClampedTo1200",
                "",
                scanRequest(2400, 0),
                QStringList{scanning(2400)} + pageEvents(1, 1200) +
                    QStringList{"completed 1", complete(1)},
                {2399, 1199},
                QImage::Format_Indexed8},
        ScanRow{"ARefusedResolutionFallsBackTo300",
                "resolution_max 600.0\n",
                scanRequest(1200, 0),
                QStringList{scanning(1200)} + pageEvents(1, 300) +
                    QStringList{"completed 1", complete(1)},
                {599, 299},
                QImage::Format_Indexed8},
        ScanRow{"TheDriverDialogFallsBackToTheMemoryTransfer",
                "",
                scanRequest(100, 0, false, true),
                QStringList{"status WIA driver dialog is not available on this system; scanning "
                            "'" +
                                kTester + "' with the chosen settings.",
                            scanning(100)} +
                    pageEvents(1, 100) + QStringList{"completed 1", complete(1)},
                {199, 99},
                QImage::Format_Indexed8}),
    [](const testing::TestParamInfo<ScanRow>& info) { return info.param.name; });

// Listed from the fake backend's own device, in the same form of vendor, model and suffix as
// kTester.
const QString kFake = QStringLiteral("Tessivo Fake Feeder [WIA]");

// One scan with the fake backend. The name goes only into a trace message, so unlike that of a
// ScanRow it may contain spaces. In the script, "fail read 3" hits the third page: two pages
// arrive and the failure follows "start 3".
struct FakeRow {
    const char* name;
    std::string script;
    Tessivo::ScannerConfig request;
    QStringList events;              // after the opening and scanning statuses
    std::vector<std::string> calls;  // in the fake backend's log, in this order
};

// Failures on demand come from the fake backend: SANE's test backend can fail a read only
// with its reader thread still running, and cancelling that thread in the middle of an
// allocation deadlocks the sanitizers' allocator.
TEST_F(WiaAcquisitionTest, ScannerProblemsBecomeTheirMessagesAndEarlierPagesStay)
{
    // The closing status of a scan that failed before its first page was complete. Once pages have
    // arrived, a failure ends like a normal scan, with "completed 2" and no "failed" line.
    const QString failed = "status WIA scan failed (" + kFake + ").";
    // A feeder scan goes on until a start finds no paper: two pages need "start 3", and an empty
    // feeder already ends at "start 1". Access denied has no message of its own and shows the
    // general one with its HRESULT.
    const FakeRow rows[] = {
        {"a jam in the middle of the first page",
         "fail read 1 SANE_STATUS_JAMMED\n",
         scanRequest(100, 1),
         {"failed Paper jam detected on '" + kFake + "'. Clear the jam and try again.", failed},
         {"source ADF Front", "start 1", "cancel"}},
        {"a jam after two pages keeps them",
         "fail read 3 SANE_STATUS_JAMMED\n",
         scanRequest(100, 1),
         {"page 0 100", "page 1 100", "completed 2",
          "status WIA scan complete. Ingested 2 page(s)."},
         {"start 3", "cancel"}},
        {"an empty feeder",
         "pages 0\n",
         scanRequest(100, 1),
         {"failed No paper detected in the Automatic Document Feeder (ADF) on '" + kFake +
              "'. Load pages into the feeder or select 'Acquire Flatbed Single Page'.",
          failed},
         {"start 1", "cancel"}},
        {"no document on the flatbed",
         "fail start 1 SANE_STATUS_NO_DOCS\n",
         scanRequest(100, 0),
         {"failed Scanner '" + kFake + "' reported paper empty.", failed},
         {"source Flatbed", "start 1"}},
        {"the cover is open",
         "fail start 1 SANE_STATUS_COVER_OPEN\n",
         scanRequest(100, 0),
         {"failed Scanner '" + kFake + "' cover is open. Close the cover and try again.", failed},
         {"start 1"}},
        {"the scanner is busy",
         "fail start 1 SANE_STATUS_DEVICE_BUSY\n",
         scanRequest(100, 1),
         {"failed Scanner '" + kFake +
              "' is currently busy with another job. Wait a moment and retry.",
          failed},
         {"start 1"}},
        {"the scanner stops answering mid-page",
         "fail read 1 SANE_STATUS_IO_ERROR\n",
         scanRequest(100, 0),
         {"failed Scanner '" + kFake + "' appears offline. Check power and USB/Wi-Fi connection.",
          failed},
         {"start 1", "cancel"}},
        {"access denied",
         "fail start 1 SANE_STATUS_ACCESS_DENIED\n",
         scanRequest(100, 0),
         {"failed WIA scan failed on '" + kFake +
              "' (HRESULT 0x80070005). Try checking 'Show Native Scanner Driver UI' or "
              "switching between ADF and Flatbed.",
          failed},
         {"start 1"}},
        {"a duplex request takes the duplex feeder",
         "pages 2\n",
         scanRequest(150, 2, true),
         {"page 0 150", "page 1 150", "completed 2",
          "status WIA scan complete. Ingested 2 page(s)."},
         {"source ADF Duplex", "mode Color", "resolution 150", "start 3", "cancel", "close"}},
        {"a resolution the scanner lacks falls back to 300",
         "pages 1\n",
         scanRequest(1200, 1),
         {"page 0 300", "completed 1", "status WIA scan complete. Ingested 1 page(s)."},
         {"mode Gray", "resolution 300", "start 1"}},
    };
    for (const FakeRow& row : rows) {
        SCOPED_TRACE(row.name);
        useFakeSaneBackend(row.script);
        const auto log = scan(row.request, kFake);
        // scanning() is bound to the name of the test device, so the text is built here. It too
        // names the requested resolution: 1200 in the last row, whose page comes with 300.
        const QString scanningFake = QStringLiteral("status Scanning via WIA (%1, %2 DPI)...")
                                         .arg(kFake)
                                         .arg(row.request.dpi);
        EXPECT_EQ(log->events, QStringList({"status Opening WIA hardware scanner: " + kFake + "...",
                                            scanningFake}) +
                                   row.events);
        const std::vector<std::string> calls = fakeSaneLog();
        auto at = calls.begin();
        // Each search goes on from the last hit, so the calls must appear in this order, but
        // others may stand between them. A call that a row leaves out is neither demanded nor
        // ruled out. After one miss the position stays at the end and the rest of the row fails as
        // well, so the first message is the one to read.
        for (const std::string& call : row.calls) {
            at = std::find(at, calls.end(), call);
            EXPECT_NE(at, calls.end()) << call;
        }
    }
}

TEST_F(WiaAcquisitionTest, NamelessScannersAreListedAsWindowsScannerAndCamerasNotAtAll)
{
    // The fields are device name, vendor, model and type. Names of blanks and empty names must
    // both count as nameless, and the two spellings of the camera types show that upper and lower
    // case make no difference.
    useFakeSaneBackend(
        "device blank| | |flatbed scanner\n"
        "device camera|Tessivo|Desk Camera|still camera\n"
        "device webcam|Tessivo|Web Camera|Video Camera\n"
        "device second|Tessivo|Fake Feeder|sheetfed scanner\n"
        "device nameless|||scanner\n");
    TwainController controller;
    ASSERT_TRUE(controller.initialize(kTestWindow));
    // The two nameless scanners share one entry, and so do the two fake feeders.
    EXPECT_EQ(controller.sourceNames(),
              withVirtualSources({kFake, QStringLiteral("Windows Scanner [WIA]")}));
}

TEST_F(WiaAcquisitionTest, PagesArriveTopRowFirstWithTheirChannelsInOrder)
{
    // The fake's byte i of page 1 is 40 + 7 i: rows of 50 grey pixels or 150 colour bytes.
    useFakeSaneBackend("pages 1\n");
    const auto grey = scan(scanRequest(100, 0), kFake);
    ASSERT_EQ(grey->pages.size(), 1);
    EXPECT_EQ(grey->pages[0].size(), QSize(50, 25));
    EXPECT_EQ(qGray(grey->pages[0].pixel(0, 0)), 40);
    // Byte 24 * 50 + 1 = 1201 gives 40 + 8407 = 8447, which is 255 modulo 256. In a page stored
    // bottom row first, the pixel checked above would be byte 1200 with the value 248 instead of
    // 40.
    EXPECT_EQ(qGray(grey->pages[0].pixel(1, 24)), (40 + 7 * (24 * 50 + 1)) % 256);

    useFakeSaneBackend("pages 1\n");
    const auto colour = scan(scanRequest(100, 0, true), kFake);
    ASSERT_EQ(colour->pages.size(), 1);
    // The first three bytes are red, green and blue in this order; with red and blue exchanged the
    // pixel would be (54, 47, 40).
    EXPECT_EQ(colour->pages[0].pixel(0, 0), qRgb(40, 47, 54));
    // Row 1 starts at byte 150: 40 + 1050 = 1090 is 66 modulo 256, and the next two bytes are 73
    // and 80. A wrong row length would shift these values.
    EXPECT_EQ(colour->pages[0].pixel(0, 1),
              qRgb((40 + 7 * 150) % 256, (47 + 7 * 150) % 256, (54 + 7 * 150) % 256));
}

TEST_F(WiaAcquisitionTest, AScannerUnpluggedSinceTheListingCannotBeReached)
{
    useSaneTestBackend("");
    aliasSaneTestDevice("DeskScanner");
    TwainController controller;
    controller.initialize(kTestWindow);
    // The order makes the case: the scanner is listed and chosen first and taken away afterwards,
    // so the controller holds the name of a device that is gone.
    ASSERT_TRUE(controller.selectScanner(kTester));
    unplugSaneTestDevice();
    ControllerSignalLog log(controller);
    // Starting still succeeds, because the missing device shows only when it is opened. The
    // failure arrives as an event, without a scanning status before it.
    ASSERT_TRUE(controller.startScan(scanRequest(100, 1)));
    ASSERT_TRUE(log.waitForOutcome());
    EXPECT_EQ(log.events,
              QStringList({opening(), "failed Windows could not reach scanner '" + kTester +
                                          "'. Make sure it is powered on and "
                                          "connected."}));
    // A failed opening must leave the controller free for the next scan.
    EXPECT_FALSE(controller.busy());
}

// Listing in the background leaves the caller free while SANE looks for scanners (held here
// until the test lets it go); the list is applied when it arrives, and a scan started
// meanwhile waits for it and uses the remembered scanner, not the virtual one.
TEST_F(WiaAcquisitionTest, BackgroundListingLeavesTheCallerFreeUntilTheListArrives)
{
    // The temporary QSettings writes the value out when it is destroyed at the end of this
    // statement, before the first controller exists.
    QSettings(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"))
        .setValue(QStringLiteral("scanner/lastSelected"), kFake);
    struct Row {
        const char* name;
        bool scanMeanwhile;
    };
    for (const Row row : {Row{"list arrives", false}, Row{"scan started meanwhile", true}}) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path gate = root_ / "listing_gate";
        // mkfifo fails on a path that exists, so the first round's gate must be gone when the
        // second round begins.
        ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
        useFakeSaneBackend("pages 1\nhold " + gate.string() + "\n");
        TwainController controller;
        int listed = 0;
        // Connected before the listing starts, so that the count misses no signal.
        QObject::connect(&controller, &TwainController::sourcesListed, [&listed] { ++listed; });
        controller.listSourcesInBackground(kTestWindow);
        EXPECT_TRUE(controller.listingSources());
        // Not even the virtual sources are there yet; they come together with the list. The parent
        // window, in contrast, is known at once.
        EXPECT_TRUE(controller.sourceNames().isEmpty());
        EXPECT_EQ(controller.parentWindow(), kTestWindow);

        // Opening the FIFO for writing waits for the listing to open it for reading.
        std::thread release([&gate] {
            const int fifo = ::open(gate.c_str(), O_WRONLY);
            if (fifo >= 0) {
                static_cast<void>(::write(fifo, "x", 1));
                ::close(fifo);
            }
        });
        if (row.scanMeanwhile) {
            // The log must exist before the scan starts, or the opening status would be missing
            // from it.
            ControllerSignalLog log(controller);
            EXPECT_TRUE(controller.startScan(scanRequest(100, 0)));
            // The list has already been applied when startScan returns: it waited for the listing,
            // which the release thread lets go meanwhile.
            EXPECT_EQ(listed, 1);
            ASSERT_TRUE(log.waitForOutcome());
            // value(0) gives an empty string when nothing was logged, so the check fails instead
            // of reading past the end.
            EXPECT_EQ(log.events.value(0),
                      QStringLiteral("status Opening WIA hardware scanner: %1...").arg(kFake));
            EXPECT_EQ(log.pages.size(), 1);
        } else {
            // The single shot only keeps a broken listing from hanging the test program.
            QEventLoop loop;
            QObject::connect(&controller, &TwainController::sourcesListed, &loop,
                             &QEventLoop::quit);
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // The thread refers to this round's gate and must have ended before the round does.
        release.join();
        // Exactly one list in both rounds: a scan started meanwhile must not cause a second one,
        // and a wait that ended by the single shot would leave the count at 0.
        EXPECT_EQ(listed, 1);
        EXPECT_FALSE(controller.listingSources());
        EXPECT_EQ(controller.sourceNames(), withVirtualSources({kFake}));
        EXPECT_EQ(controller.selectedSource(), kFake);
    }
}

// The listing runs in a child process that the controller leaves behind: while SANE holds
// it (here until the test lets it go, which it does only after), the controller is
// destroyed at once and no lister is left running.
TEST_F(WiaAcquisitionTest, AControllerGoesAtOnceWhileSaneHoldsItsListing)
{
    const std::filesystem::path gate = root_ / "listing_gate";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    useFakeSaneBackend("pages 1\nhold " + gate.string() + "\n");
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by the mutex. destroyedFirst needs no lock: only the thread writes it, and the test
    // reads it after join().
    bool destroyed = false;
    bool destroyedFirst = false;
    // A controller that waits for its listing is let go after a while, so that the test
    // fails instead of hanging; the bound serves nothing else.
    std::thread release([&] {
        std::unique_lock lock(mutex);
        // The result is that of the predicate: true when the controller was gone within 20
        // seconds, false when the time ran out first. The predicate also covers a notification
        // sent before this wait began.
        destroyedFirst =
            changed.wait_for(lock, std::chrono::seconds(20), [&destroyed] { return destroyed; });
        lock.unlock();
        // Without O_NONBLOCK this would wait for a reader, and with the lister gone none may ever
        // come, so join() would hang. With it, open() fails at once when nobody reads.
        const int fifo = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK);
        if (fifo >= 0) {
            static_cast<void>(::write(fifo, "x", 1));
            ::close(fifo);
        }
    });

    auto controller = std::make_unique<TwainController>();
    controller->listSourcesInBackground(kTestWindow);
    EXPECT_TRUE(controller->listingSources());
    // The step under test: the gate is still closed here, so a destructor that waited for the
    // listing would return only after the thread's time-out.
    controller.reset();
    {
        const std::lock_guard lock(mutex);
        destroyed = true;
    }
    changed.notify_all();
    release.join();
    EXPECT_TRUE(destroyedFirst);
    // Counts the children of this test program that still run under the lister's name.
    EXPECT_EQ(live_children_running(::getpid(), "tessivo-scanner-lister"), 0);
}

TEST(WiaErrorMessage, GeneralMessageShowsTheCodeAndKeepsTheNameAsItIs)
{
    // The "%2" in the name catches a message built with chained arg() calls, where the second call
    // would put the code into the scanner's name as well.
    EXPECT_EQ(Tessivo::wiaErrorMessage(Wia::E_FAIL, "Scanner %2 [WIA]", true),
              "WIA scan failed on 'Scanner %2 [WIA]' (HRESULT 0x80004005). Try checking 'Show "
              "Native Scanner Driver UI' or switching between ADF and Flatbed.");
    EXPECT_EQ(Tessivo::wiaErrorMessage(Wia::WIA_ERROR_WARMING_UP, "S", false),
              "Scanner 'S' is warming up. Please try again in a few seconds.");
    // The same sentence that the unplugged scanner gets above, where it comes out of a whole scan.
    EXPECT_EQ(Tessivo::wiaErrorMessage(Wia::WIA_S_NO_DEVICE_AVAILABLE, "S", false),
              "Windows could not reach scanner 'S'. Make sure it is powered on and connected.");
}

}  // namespace
}  // namespace TessivoTest
