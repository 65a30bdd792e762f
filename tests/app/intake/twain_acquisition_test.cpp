// In-process TWAIN against the fake data source managers loaded into the test program:
// listing, the capabilities a scan sends, feeder scans in every bit depth, cancellation,
// refused starts, failed transfers, DIBs refused within their block, and the order of
// every close (the fakes log each call that breaks the TWAIN states).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "app/intake/twain_controller.h"
#include "tests/app/intake/controller_signal_log.h"
#include "tests/app/intake/intake_fixture.h"

namespace TessivoTest {
namespace {

using Tessivo::TwainController;

const QString kScanner = QStringLiteral("Fake Scanner");

// The pages are default ones, which carry 300 dpi of their own whatever the request says. A count
// of 0 leaves the list empty for callers that assign their own pages.
FakeSource fakeScanner(int pages, FakeSource::Notify notify = FakeSource::Notify::callback)
{
    FakeSource source;
    source.name = kScanner.toStdString();
    source.notify = notify;
    source.pages.assign(static_cast<std::size_t>(pages), FakePage{});
    return source;
}

FakeDsmScript scriptWith(std::vector<FakeSource> sources)
{
    FakeDsmScript script;
    script.sources = std::move(sources);
    return script;
}

QString opening()
{
    return QStringLiteral("status Opening TWAIN hardware source: %1...").arg(kScanner);
}

// The text repeats the resolution as requested, which can differ from the value sent to the
// source: a request for 70000 still reads "70000 DPI" although 4464 is sent.
QString configured(int dpi = 300, bool colour = false)
{
    return QStringLiteral("status Tessivo configured %1 to %2 (%3 DPI).")
        .arg(kScanner, colour ? "24-bit Color" : "8-bit Grayscale", QString::number(dpi));
}

QString complete(int pages)
{
    return QStringLiteral("status TWAIN scan complete. Ingested %1 page(s).").arg(pages);
}

bool contains(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

// The calls that end every scan after the source was enabled, in order, at the end.
void expectClosedInOrder(const std::vector<std::string>& log)
{
    ASSERT_GE(log.size(), 3u);
    // Compares the tail alone, so the calls before it are free to differ from scan to scan. The
    // size check above keeps end() - 3 inside the vector.
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              std::vector<std::string>({"2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"}));
}

using TwainAcquisitionTest = IntakeTest;

TEST_F(TwainAcquisitionTest, ListingTakesTheTwain2ManagerFirstWithTrimmedDistinctNames)
{
    FakeSource padded = fakeScanner(1);
    padded.name = "  Padded Scanner \t";
    FakeSource blank = fakeScanner(1);
    blank.name = "   ";
    FakeSource older = fakeScanner(1);
    older.twain = 1;
    older.name = "Older Scanner";
    // Five sources for a list of two: the padded name must be trimmed, the blank one dropped, the
    // repeated one merged, and the TWAIN 1 source left out as long as the TWAIN 2 manager is the
    // one that answers.
    const FakeDsmScript script = scriptWith({padded, fakeScanner(1), blank, fakeScanner(1), older});
    useFakeManagers(script);

    struct Row {
        const char* name;
        const char* twain2;  // null: the fake TWAIN 2 manager
        QStringList native;
    };
    // The last two rows differ in how the TWAIN 2 library fails. A path that cannot be loaded lets
    // the search go on to the TWAIN 1 manager; a library that loads but lacks the entry function
    // stops it, so "Older Scanner" must not appear there.
    const Row rows[] = {
        {"the TWAIN 2 manager", nullptr, {"Padded Scanner", kScanner}},
        {"no TWAIN 2 manager: the TWAIN 1 one", "/nonexistent/libtwaindsm.so", {"Older Scanner"}},
        {"a TWAIN 2 library without DSM_Entry ends the search", "libm.so.6", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the controller exists, so that its listing meets this row's library.
        setenv("TESSIVO_TWAIN2_DSM", row.twain2 ? row.twain2 : TESSIVO_FAKE_TWAIN2_DSM, 1);
        TwainController controller;
        ASSERT_TRUE(controller.initialize(kTestWindow));
        EXPECT_EQ(controller.sourceNames(), withVirtualSources(row.native));
    }
    EXPECT_TRUE(sequenceErrors().empty());
}

TEST_F(TwainAcquisitionTest, ListingAndScanningAnnounceTheDesktopVersionAsATwain2Application)
{
    const std::filesystem::path identities = root_ / "identities.log";
    setenv("TESSIVO_FAKE_DSM_IDENTITY_LOG", identities.c_str(), 1);
    useFakeManagers(scriptWith({fakeScanner(1)}));
    const auto log = scan(scanRequest(300, 0), kScanner);
    EXPECT_TRUE(log->events.contains(complete(1)));
    // The listing and the scan announce themselves separately, hence two entries, and they must be
    // identical.
    EXPECT_EQ(read_fake_dsm_log(identities.string()),
              std::vector<std::string>({"2 7.0.0 2.4", "2 7.0.0 2.4"}));
}

TEST_F(TwainAcquisitionTest, ASourceNamedLikeAVirtualOneScansVirtually)
{
    FakeSource lookalike = fakeScanner(1);
    lookalike.name = "TWAIN Flatbed Scanner (Virtual)";
    useFakeManagers(scriptWith({lookalike}));
    // The manager really offers a source of this name, so the text alone could mean either one;
    // the virtual entry has to win.
    const auto log = scan(scanRequest(100, 0), TwainController::kVirtualFlatbedEntry);
    EXPECT_TRUE(log->events.first().startsWith("status Acquiring simulated scan"));
    // The managers' log writes a blank as %20 and the parentheses as %28 and %29. The name has to
    // be spelled that way here, or the check would pass without testing anything.
    EXPECT_FALSE(contains(managerLog(), "2 OPENDS TWAIN%20Flatbed%20Scanner%20%28Virtual%29"));
}

// caps holds the attempts in log order, including those the source turns down through refused: a
// refusal must not stop the settings that come after it.
struct CapabilitiesRow {
    const char* name;
    Tessivo::ScannerConfig request;
    std::vector<std::uint16_t> refused;
    std::vector<std::string> caps;
    bool configuredStatus;
};

TEST_F(TwainAcquisitionTest, CapabilitiesFollowTheRequestAndTheResolutionGoesUnchanged)
{
    // The flatbed row has no 0x1007 line, and duplex differs from the plain feeder in the value of
    // 0x1013. A resolution of 0 is sent as 0 and not replaced by a default. In the duplex row
    // 70000 - 65536 = 4464 is what remains in 16 bits.
    const CapabilitiesRow rows[] = {
        {"feeder, grey, 300 dpi",
         scanRequest(300, 1),
         {},
         {"2 CAP 0x0001 1 65535", "2 CAP 0x1002 6 1", "2 CAP 0x1007 6 1", "2 CAP 0x1013 6 0",
          "2 CAP 0x0101 4 1", "2 CAP 0x0102 4 0", "2 CAP 0x1118 7 300", "2 CAP 0x1119 7 300"},
         true},
        {"flatbed, colour, no resolution",
         scanRequest(0, 0, true),
         {},
         {"2 CAP 0x0001 1 65535", "2 CAP 0x1002 6 0", "2 CAP 0x1013 6 0", "2 CAP 0x0101 4 2",
          "2 CAP 0x0102 4 0", "2 CAP 0x1118 7 0", "2 CAP 0x1119 7 0"},
         true},
        {"duplex, a resolution beyond 16 bits keeps its low half",
         scanRequest(70000, 2),
         {},
         {"2 CAP 0x0001 1 65535", "2 CAP 0x1002 6 1", "2 CAP 0x1007 6 1", "2 CAP 0x1013 6 1",
          "2 CAP 0x0101 4 1", "2 CAP 0x0102 4 0", "2 CAP 0x1118 7 4464", "2 CAP 0x1119 7 4464"},
         true},
        {"pixel type and one resolution refused: no configured status",
         scanRequest(300, 1),
         {0x0101, 0x1119},
         {"2 CAP 0x0001 1 65535", "2 CAP 0x1002 6 1", "2 CAP 0x1007 6 1", "2 CAP 0x1013 6 0",
          "2 CAP 0x0101 4 1", "2 CAP 0x0102 4 0", "2 CAP 0x1118 7 300", "2 CAP 0x1119 7 300"},
         false},
    };
    for (const CapabilitiesRow& row : rows) {
        SCOPED_TRACE(row.name);
        FakeSource source = fakeScanner(1);
        source.refused_caps = row.refused;
        useFakeManagers(scriptWith({source}));
        // The managers' log would otherwise still hold the previous row's lines, and its
        // capabilities would be collected a second time.
        std::remove((root_ / "managers.log").c_str());
        const auto log = scan(row.request, kScanner);
        std::vector<std::string> caps;
        for (const std::string& line : managerLog()) {
            // Searching backwards from position 0 can match just at the start, which makes this a
            // prefix test.
            if (line.rfind("2 CAP ", 0) == 0) caps.push_back(line);
        }
        EXPECT_EQ(caps, row.caps);
        // Looks for the text with the row's own resolution and colour, so in the last row its
        // absence shows that refused settings are not announced as configured.
        EXPECT_EQ(log->events.contains(configured(row.request.dpi, row.request.color)),
                  row.configuredStatus);
        // Refused capabilities do not fail the scan: the page still arrives and completion is the
        // last event.
        EXPECT_TRUE(log->events.endsWith(complete(1)));
        EXPECT_TRUE(sequenceErrors().empty());
    }
}

// In a DIB header a colours-used value of 0 stands for the full table of 2^bits entries, which is
// why 0 goes with 2, 16 and 256 entries for one, four and eight bits. The row with a single entry
// has to state its 1, or the reader would expect 256 entries.
struct DepthRow {
    const char* name;
    std::uint16_t bits;
    std::uint32_t tableEntries;
    std::uint32_t coloursUsed;
    QImage::Format format;
    FakeSource::Notify notify;
};

// Without this GoogleTest shows the parameter as raw bytes.
void PrintTo(const DepthRow& row, std::ostream* out)
{
    *out << row.name;
}

class TwainDepthTest : public IntakeTest, public testing::WithParamInterface<DepthRow> {};

TEST_P(TwainDepthTest, AThreePageFeederScanDeliversEveryPage)
{
    const DepthRow& row = GetParam();
    FakeSource source = fakeScanner(3, row.notify);
    for (FakePage& page : source.pages) {
        page.dib.bits = row.bits;
        page.dib.table_entries = row.tableEntries;
        page.dib.colours_used = row.coloursUsed;
        // An odd width brings the row padding into play, since DIB rows end on 4-byte boundaries:
        // 13 pixels of one bit take 13 bits of a 4-byte row, and 13 pixels of 24 bits take 39
        // bytes of 40. A reader that ignored the padding would shift each following row.
        page.dib.width = 13;
        // A negative height marks a DIB stored from the top row down; the image must still come
        // out 5 rows high.
        page.dib.height = -5;
    }
    // 23622 * 0.0254 = 599.9988, so the conversion has to round; cutting off the fraction would
    // report 599.
    source.pages[1].dib.x_pels_per_meter = 23622;  // 600 dpi
    source.pages[2].dib.x_pels_per_meter = 0;      // the requested resolution
    useFakeManagers(scriptWith({source}));

    const auto log = scan(scanRequest(240, 1), kScanner);
    // Page 0 reports the 300 dpi of its own header although 240 was requested. The request counts
    // just for page 2, whose header gives no resolution.
    QStringList expected{opening(), configured(240), "page 0 300", "page 1 600", "page 2 240"};
    // The one-bit pages are announced once, after the last page and before completion. 3 is their
    // number, and 300 agrees with page 0, not with the requested 240.
    if (row.bits == 1) expected << "onebit 3 300";
    expected << "completed 3" << complete(3);
    EXPECT_EQ(log->events, expected);
    ASSERT_EQ(log->pages.size(), 3);
    for (const QImage& page : log->pages) {
        EXPECT_EQ(page.format(), row.format);
        EXPECT_EQ(page.size(), QSize(13, 5));
    }
    if (row.bits == 1) {
        // One-bit pages are delivered as 8-bit grey, so a value other than black or white would
        // mean that bits or table entries were mixed up. The inner loop stops at the width because
        // a QImage line of 13 bytes is padded to 16, and the padding holds no defined value.
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 13; ++x) {
                const uchar value = log->pages[0].constScanLine(y)[x];
                EXPECT_TRUE(value == 0 || value == 255);
            }
        }
    }
    EXPECT_TRUE(sequenceErrors().empty());
    expectClosedInOrder(managerLog());
}

// The ways of notifying are spread over the depths instead of being multiplied with them: seven
// scans cover seven layouts and meet callback, event and thread at least twice each.
INSTANTIATE_TEST_SUITE_P(
    Depths, TwainDepthTest,
    testing::Values(
        DepthRow{"OneBit", 1, 2, 0, QImage::Format_Grayscale8, FakeSource::Notify::callback},
        DepthRow{"EightBitTable", 8, 256, 0, QImage::Format_Grayscale8, FakeSource::Notify::event},
        DepthRow{"EightBitIndexAsGray", 8, 1, 1, QImage::Format_Grayscale8,
                 FakeSource::Notify::thread},
        DepthRow{"FourBitTable", 4, 16, 0, QImage::Format_Grayscale8, FakeSource::Notify::event},
        DepthRow{"SixteenBit", 16, 0, 0, QImage::Format_RGB32, FakeSource::Notify::thread},
        DepthRow{"TwentyFourBit", 24, 0, 0, QImage::Format_RGB32, FakeSource::Notify::callback},
        DepthRow{"ThirtyTwoBit", 32, 0, 0, QImage::Format_RGB32, FakeSource::Notify::event}),
    [](const testing::TestParamInfo<DepthRow>& info) { return info.param.name; });

struct OutcomeRow {
    const char* name;
    FakeSource source;
    QStringList events;              // after the opening and configured statuses
    std::vector<std::string> calls;  // in the managers' log, in this order
};

// Takes the source by value and returns the changed copy, so a table row can describe its
// variation in place without touching a source shared with other rows.
FakeSource with(FakeSource source, const std::function<void(FakeSource&)>& change)
{
    change(source);
    return source;
}

// Starts from a default page, so a row names just the header or block fields that make its page
// unusual.
FakePage dibPage(const std::function<void(FakeDib&)>& change)
{
    FakePage page;
    change(page.dib);
    return page;
}

TEST_F(TwainAcquisitionTest, OutcomesOfTheWaitAndTheTransfers)
{
    // A cancelled scan still reports completion, with 0 pages. Only the status text after it
    // separates this from an empty feeder, which ends in the usual "Ingested 0 page(s)" text.
    const QString cancelled = QStringLiteral("status TWAIN scan canceled (%1).").arg(kScanner);
    FakePage failed;
    failed.kind = FakePage::Kind::failed_transfer;
    FakePage null;
    null.kind = FakePage::Kind::null_handle;
    const FakePage good;
    // Three things can go wrong with a page, and they end differently. A failed transfer or a
    // missing handle stops the scan and discards what is pending, seen as RESET in the log; a DIB
    // that cannot be read costs just that page. None of them reports a failed scan. In the row
    // with the unknown count, 65535 in the log means "more to come, number unknown", so the scan
    // must go on until the count is 0.
    const OutcomeRow rows[] = {
        {"cancelled through an event",
         with(fakeScanner(2, FakeSource::Notify::event),
              [](FakeSource& s) {
                  s.end = FakeSource::End::close_request;
                  s.after_events = 2;
              }),
         {"completed 0", cancelled},
         {"2 ENABLEDS 0", "2 NOTICE 0x0102 event", "2 DISABLEDS"}},
        {"cancelled through the callback",
         with(fakeScanner(2), [](FakeSource& s) { s.end = FakeSource::End::close_ok; }),
         {"completed 0", cancelled},
         {"2 NOTICE 0x0103 callback", "2 DISABLEDS"}},
        {"a refused silent start shows the dialog",
         with(fakeScanner(1), [](FakeSource& s) { s.enable = FakeSource::Enable::dialog_only; }),
         {"page 0 300", "completed 1", complete(1)},
         {"2 ENABLEDS 0 refused", "2 ENABLEDS 1", "2 XFER 1"}},
        {"an empty feeder: the first transfer fails",
         with(fakeScanner(0), [&](FakeSource& s) { s.pages = {failed}; }),
         {"completed 0", complete(0)},
         {"2 XFER 1", "2 RESET", "2 DISABLEDS"}},
        {"a failed transfer keeps the pages before it",
         with(fakeScanner(0),
              [&](FakeSource& s) {
                  // The good page behind the failed one must not arrive: the third transfer ends
                  // the scan, and the two pages before it stand.
                  s.pages = {good, good, failed, good};
              }),
         {"page 0 300", "page 1 300", "completed 2", complete(2)},
         {"2 XFER 3", "2 RESET", "2 DISABLEDS"}},
        {"a transfer without a handle",
         with(fakeScanner(0),
              [&](FakeSource& s) {
                  // The transfer itself succeeds here but brings no handle, and it ends the scan
                  // just as a failure does, although a good page is still pending.
                  s.pages = {null, good};
              }),
         {"completed 0", complete(0)},
         {"2 XFER 1", "2 RESET"}},
        {"an unknown count of pending transfers goes on",
         with(fakeScanner(3), [](FakeSource& s) { s.unknown_count = true; }),
         {"page 0 300", "page 1 300", "page 2 300", "completed 3", complete(3)},
         {"2 ENDXFER 65535", "2 ENDXFER 65535", "2 ENDXFER 0"}},
        {"DIBs it cannot read are dropped and the scan goes on",
         with(fakeScanner(0),
              [&](FakeSource& s) {
                  // Four unreadable pages come before one good page. Dropped pages take no index,
                  // so the fifth transfer is delivered as page 0 and the total is 1.
                  s.pages = {
                      dibPage([](FakeDib& d) { d.block_delta = -3; }),  // into the last pixel
                      dibPage([](FakeDib& d) {
                          d.bits = 8;
                          d.compression = 1;  // run-length
                          d.table_entries = 256;
                      }),
                      dibPage([](FakeDib& d) {
                          d.compression = 3;
                          d.table_entries = 3;
                      }),
                      dibPage([](FakeDib& d) {
                          // The header promises 3000 rows while the block holds 200 bytes. Copying
                          // by the header alone would read far past the end.
                          d.height = 3000;
                          d.block_bytes = 200;
                      }),
                      good};
              }),
         {"page 0 300", "completed 1", complete(1)},
         {"2 XFER 5", "2 ENDXFER 0"}},
    };
    for (const OutcomeRow& row : rows) {
        SCOPED_TRACE(row.name);
        useFakeManagers(scriptWith({row.source}));
        std::remove((root_ / "managers.log").c_str());
        const auto log = scan(scanRequest(300, 1), kScanner);
        // Compares the whole list, so an extra page, a second completion or a stray failure would
        // show up as well.
        EXPECT_EQ(log->events, QStringList({opening(), configured()}) + row.events);
        const std::vector<std::string> calls = managerLog();
        auto at = calls.begin();
        for (const std::string& call : row.calls) {
            // Each search starts from the previous match: the calls must appear in this order, but
            // others may lie between them. Once one is missing, the iterator stays at the end and
            // the calls after it are reported too.
            at = std::find(at, calls.end(), call);
            EXPECT_NE(at, calls.end()) << call;
        }
        EXPECT_TRUE(sequenceErrors().empty());
        expectClosedInOrder(calls);
    }
}

TEST_F(TwainAcquisitionTest, PagesInTheManagersOwnMemoryAreMeasuredByTheirHeaders)
{
    // Its handles carry no size this program can read: the DIB header measures each page,
    // and a header that contradicts itself gives no page rather than a read past the block.
    FakeSource source = fakeScanner(0);
    // Five pages, of which the third and fourth are dropped. The second is a one-bit page of 9 by
    // 4, again with rows stored from the top down.
    source.pages = {FakePage{}, dibPage([](FakeDib& d) { d = {9, -4, 1, 0, 40, 2, 2, 0}; }),
                    dibPage([](FakeDib& d) {
                        // The block really is one row short and the image size in the header
                        // agrees with that, while the height still asks for two rows. With no
                        // block size to compare against, this contradiction is the one sign that
                        // the second row is not there.
                        d.size_image = 32;  // one row of two
                        d.block_delta = -32;
                    }),
                    dibPage([](FakeDib& d) { d.header_size = 300; }), FakePage{}};
    FakeDsmScript script = scriptWith({source});
    FakeManagerSetup manager;
    manager.own_memory = true;
    script.managers = {manager};
    useFakeManagers(script);

    const auto log = scan(scanRequest(300, 1), kScanner);
    // "page 2" is the fifth transfer, because the dropped pages leave no gap in the numbering. The
    // one-bit line counts 1, not 3, as it covers one-bit pages and not the whole scan.
    EXPECT_EQ(log->events, QStringList({opening(), configured(), "page 0 300", "page 1 300",
                                        "page 2 300", "onebit 1 300", "completed 3", complete(3)}));
    ASSERT_EQ(log->pages.size(), 3);
    EXPECT_EQ(log->pages[1].size(), QSize(9, 4));
    // In TWAIN 2 an application gets the manager's memory functions by asking for its entry
    // points. Handles from the manager's own memory can be locked and freed just through those, so
    // this call must be in the log.
    EXPECT_TRUE(contains(managerLog(), "2 ENTRYPOINT"));
    EXPECT_TRUE(sequenceErrors().empty());
    expectClosedInOrder(managerLog());
}

TEST_F(TwainAcquisitionTest, ASourceThatNeverTransfersTimesOut)
{
    setenv("TESSIVO_TWAIN_TEST_DEADLINE_MS", "200", 1);
    // The source accepts the start and then stays silent, so nothing but the 200 ms deadline can
    // end the wait.
    useFakeManagers(scriptWith(
        {with(fakeScanner(1), [](FakeSource& s) { s.end = FakeSource::End::nothing; })}));
    const auto log = scan(scanRequest(300, 0), kScanner);
    // A timeout is a failure without any completion, unlike a cancelled scan or an empty feeder.
    // The status follows the failure.
    EXPECT_EQ(log->events,
              QStringList({opening(), configured(),
                           "failed Scanner 'Fake Scanner' timed out waiting for page transfer.",
                           "status TWAIN scan timed out (Fake Scanner)."}));
    EXPECT_TRUE(sequenceErrors().empty());
    // The source was enabled before the deadline passed, so the full closing sequence is still
    // due.
    expectClosedInOrder(managerLog());
}

// afterListing makes the fault appear once the scanner has been chosen. lastCalls is compared with
// the end of the managers' log; an empty list compares nothing.
struct FailureRow {
    const char* name;
    std::function<void()> afterListing;
    QString failure;
    std::vector<std::string> lastCalls;
};

TEST_F(TwainAcquisitionTest, FailuresBeforeTheSourceIsEnabledCloseWhatWasOpened)
{
    // The returned function runs later, from the row loop, so it keeps its own copy of the script.
    const auto rewrite = [this](FakeDsmScript script) {
        return [this, script] { useFakeManagers(script); };
    };
    FakeDsmScript managerRefuses = scriptWith({fakeScanner(1)});
    managerRefuses.managers = {FakeManagerSetup{2, false, true}};
    // The closing calls mirror how far the scan got. A manager that did not open is not closed; a
    // source that did not open gets no CLOSEDS, just CLOSEDSM for the manager; a source that
    // refused both starts, first silent and then with its dialog, gets CLOSEDS but no DISABLEDS,
    // since it was never enabled.
    const FailureRow rows[] = {
        {"the manager is gone",
         [] {
             setenv("TESSIVO_TWAIN2_DSM", "/nonexistent/libtwaindsm.so", 1);
             setenv("TESSIVO_TWAIN1_DSM", "/nonexistent/libtwain_32.so", 1);
         },
         "TWAIN Data Source Manager (TWAINDSM.dll / twain_32.dll) not found on this system.",
         {}},
        {"the manager refuses to open",
         rewrite(managerRefuses),
         "Could not open TWAIN Data Source Manager.",
         {"2 OPENDSM"}},
        {"the source is gone",
         rewrite(scriptWith({})),
         "Could not open scanner driver: Fake Scanner",
         {"2 OPENDSM", "2 ENTRYPOINT", "2 CLOSEDSM"}},
        {"the source refuses to open",
         rewrite(scriptWith({with(fakeScanner(1), [](FakeSource& s) { s.opens = false; })})),
         "Could not open scanner driver: Fake Scanner",
         {"2 OPENDS Fake%20Scanner", "2 CLOSEDSM"}},
        {"the source refuses to start",
         rewrite(scriptWith(
             {with(fakeScanner(1), [](FakeSource& s) { s.enable = FakeSource::Enable::never; })})),
         "Scanner 'Fake Scanner' rejected start request (check paper / connection).",
         {"2 ENABLEDS 0 refused", "2 ENABLEDS 1 refused", "2 CLOSEDS", "2 CLOSEDSM"}},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        useFakeManagers(scriptWith({fakeScanner(1)}));
        TwainController controller;
        controller.initialize(kTestWindow);
        ASSERT_TRUE(controller.selectScanner(kScanner));
        // Listing and selection went through with a working manager. Without this order the
        // scanner could not be selected and the scan would not reach the fault.
        row.afterListing();
        std::remove((root_ / "managers.log").c_str());
        ControllerSignalLog log(controller);
        // The start is accepted even though the scan is bound to fail: it is deferred, and the
        // failure arrives as a signal.
        ASSERT_TRUE(controller.startScan(scanRequest(300, 1)));
        ASSERT_TRUE(log.waitForOutcome());
        EXPECT_FALSE(log.busyAtOutcome);
        // Cuts away the statuses before the failure and requires that nothing follows it. If the
        // failure is absent, the comparison cannot succeed.
        EXPECT_EQ(log.events.mid(log.events.indexOf(QStringLiteral("failed ") + row.failure)),
                  QStringList{QStringLiteral("failed ") + row.failure});
        const std::vector<std::string> calls = managerLog();
        ASSERT_GE(calls.size(), row.lastCalls.size());
        EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<long>(row.lastCalls.size()),
                                           calls.end()),
                  row.lastCalls);
        EXPECT_TRUE(sequenceErrors().empty());
    }
}

TEST_F(TwainAcquisitionTest, DeletingTheControllerMidScanClosesTheSessionSilently)
{
    // The deletions happen inside a signal of the running scan, from a timer during the wait, and
    // from an event posted during the last page.
    enum class Deletion { inFirstPageSlot, whileWaiting, postedFromLastPageSlot };
    struct Row {
        const char* name;
        FakeSource source;
        Deletion deletion;
        QStringList events;
        std::vector<std::string> closing;
    };
    // RESET appears just in the first row, where two pages are still pending when the controller
    // goes. The second row has transferred nothing, and the third has already counted down to 0.
    const Row rows[] = {
        {"in the first page's slot",
         fakeScanner(3),
         Deletion::inFirstPageSlot,
         {"page 0"},
         {"2 RESET", "2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"}},
        {"while waiting for a transfer",
         with(fakeScanner(1), [](FakeSource& s) { s.end = FakeSource::End::nothing; }),
         Deletion::whileWaiting,
         {},
         {"2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"}},
        // The pending count reaching 0 ends the session before the window's events run:
        // nothing is discarded after the last transfer, and the outcome still comes.
        {"posted from the last page's slot",
         fakeScanner(2),
         Deletion::postedFromLastPageSlot,
         {"page 0", "page 1", "completed"},
         {"2 ENDXFER 0", "2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        useFakeManagers(scriptWith({row.source}));
        // On the heap because a slot or an event deletes it; an owner in this scope would destroy
        // it a second time.
        auto* controller = new TwainController;
        controller->initialize(kTestWindow);
        ASSERT_TRUE(controller->selectScanner(kScanner));
        std::remove((root_ / "managers.log").c_str());
        QStringList events;
        QObject::connect(controller, &TwainController::pageScanned, controller,
                         [&events, controller, &row](const QImage&, int index, int) {
                             events << QStringLiteral("page %1").arg(index);
                             if (row.deletion == Deletion::inFirstPageSlot) delete controller;
                             // With two pages this holds at index 1, as 1 + 1 == 2. The deletion
                             // is posted to the application object, so it runs from the event loop
                             // and not inside the slot.
                             if (row.deletion == Deletion::postedFromLastPageSlot &&
                                 index + 1 == static_cast<int>(row.source.pages.size()))
                                 QMetaObject::invokeMethod(
                                     qApp, [controller] { delete controller; },
                                     Qt::QueuedConnection);
                         });
        QObject::connect(controller, &TwainController::scanCompleted,
                         [&events] { events << "completed"; });
        QObject::connect(controller, &TwainController::scanFailed,
                         [&events] { events << "failed"; });
        QObject::connect(
            controller, &TwainController::scannerStatusChanged,
            [controller, &row](const QString& text) {
                // The configured status is the last one before the wait, so 50 ms later the
                // controller is waiting for a page that never comes.
                if (row.deletion == Deletion::whileWaiting && text.startsWith("Tessivo configured"))
                    QTimer::singleShot(50, controller, [controller] { delete controller; });
            });
        QEventLoop loop;
        // destroyed is emitted from the QObject destructor, after the controller's own destructor
        // has finished, so the closing calls are in the log by then. The queued quit lets the
        // deleting slot return first.
        QObject::connect(controller, &QObject::destroyed, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        // If the controller is never deleted, the loop ends after a minute and the checks below
        // fail instead of the program hanging.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        ASSERT_TRUE(controller->startScan(scanRequest(300, 1)));
        loop.exec();
        // No "completed" or "failed" may follow a deletion in the first two rows; the connections
        // without a context object would have recorded it.
        EXPECT_EQ(events, row.events);
        const std::vector<std::string> calls = managerLog();
        ASSERT_GE(calls.size(), row.closing.size());
        EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<long>(row.closing.size()),
                                           calls.end()),
                  row.closing);
        EXPECT_TRUE(sequenceErrors().empty());
    }
}

}  // namespace
}  // namespace TessivoTest
