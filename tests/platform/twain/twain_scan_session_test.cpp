// The TWAIN session that in-process scans and the bridge share, run in process against the
// fake TWAIN 2.x manager with a client that records its turns: where the transfers end
// (the pending count, a failed transfer, a client that stops), and that every end closes
// the source and the manager in order.

#include "platform/twain/twain_scan_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/twain/twain_application_identity.h"
#include "platform/twain/twain_text.h"
#include "tests/fake_dsm/fake_dsm_script.h"
#include "tests/support/test_environment.h"

namespace TessivoCore {
namespace {

using namespace Twain;
using TessivoTest::FakePage;
using TessivoTest::FakeSource;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Only its address is used, as a parent window that is not null.
char parent_window_token;

// Records each turn; stops where it is told to.
class RecordingClient : public TwainScanClient {
public:
    int stop_waiting_at = -1;       // keep_waiting answers false at this pass (from 0)
    int refuse_page = -1;           // take_page answers false for this page (from 1)
    int stop_transferring_at = -1;  // keep_transferring answers false at this call (from 1)
    std::vector<std::string> turns;

    bool configured() override
    {
        turns.push_back("configured");
        return true;
    }
    // Compares the count before raising it, so passes run from 0; the default of -1 never matches
    // and waiting goes on.
    bool keep_waiting() override { return passes_++ != stop_waiting_at; }
    // Returns at once, so waiting passes cost no real time.
    void idle(std::chrono::milliseconds) override {}
    bool take_page(const std::uint8_t* dib, std::size_t length) override
    {
        // Raised before the comparison below, so pages count from 1. The turn is recorded even for
        // a page that is then refused.
        ++pages_;
        // A bitmap header alone is 40 bytes, so a page without pixel data is marked empty and
        // fails the comparison of turns.
        turns.push_back("page " + std::to_string(pages_) +
                        (dib != nullptr && length > 40 ? "" : " empty"));
        return pages_ != refuse_page;
    }
    bool keep_transferring() override
    {
        ++asked_;
        turns.push_back("asked");
        return asked_ != stop_transferring_at;
    }

private:
    int passes_ = 0;
    int pages_ = 0;
    int asked_ = 0;
};

// Gives each test its own directory for the script that the fake manager plays and the log that it
// writes. A test calls scan, then reads the log back through the helpers.
class TwainScanSessionTest : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = TessivoTest::make_temp_dir("session");
        ASSERT_FALSE(root_.empty());
        // Set before scan loads the fake manager, which is told through the environment where its
        // script and log are.
        setenv("TESSIVO_FAKE_DSM_SCRIPT", (root_ / "script.txt").c_str(), 1);
        setenv("TESSIVO_FAKE_DSM_LOG", (root_ / "managers.log").c_str(), 1);
    }

    // Scans the one scripted source and returns how the session ended.
    TwainScanEnd scan(const FakeSource& source, RecordingClient& client)
    {
        // The order matters: the script is on disk before the manager is loaded, and the manager
        // is open before a source can be looked up. The checks are EXPECT because the function
        // returns a value, so a failed step is reported and the scan still goes on.
        TessivoTest::FakeDsmScript script;
        script.sources = {source};
        EXPECT_TRUE(TessivoTest::write_fake_dsm_script((root_ / "script.txt").string(), script));
        TwainDsmConnection connection;
        EXPECT_EQ(connection.load(TESSIVO_FAKE_TWAIN2_DSM), TwainDsmConnection::Load::loaded);
        EXPECT_TRUE(connection.open(twain_application_identity(kDesktopTwainVersion, true),
                                    &parent_window_token));
        TW_IDENTITY opened{};
        // Matches on the name that the script gave the source, which proves that the identity came
        // through the manager.
        const auto named = [&source](const TW_IDENTITY& identity) {
            return str32_text(identity.ProductName) == source.name;
        };
        EXPECT_TRUE(open_matching_source(connection, named, opened));
        const TwainScanRequest request{{true, false, false, 300},
                                       false,
                                       std::chrono::milliseconds(60000),
                                       std::chrono::milliseconds(60000)};
        return run_twain_scan(connection, opened, request, client);
    }

    // The manager's calls from the first transfer on.
    std::vector<std::string> transferCalls() const
    {
        const std::vector<std::string> log =
            TessivoTest::read_fake_dsm_log((root_ / "managers.log").string());
        // rfind at position 0 is a starts-with test. With no transfer in the log the result is
        // empty.
        auto first = log.begin();
        while (first != log.end() && first->rfind("2 XFER", 0) != 0) ++first;
        return {first, log.end()};
    }

    // Looks at the whole log, including the opening calls that transferCalls leaves out.
    std::vector<std::string> sequenceErrors() const
    {
        return TessivoTest::fake_dsm_sequence_errors(
            TessivoTest::read_fake_dsm_log((root_ / "managers.log").string()));
    }

    std::filesystem::path root_;
};

// The count must not be negative, as the cast would turn it into a huge one. Zero gives a source
// without pages, for a test that fills them in itself.
FakeSource feeder(int pages)
{
    FakeSource source;
    source.pages.assign(static_cast<std::size_t>(pages), FakePage{});
    return source;
}

// Rows are filled by position, so the field order counts. In both numbers -1 means never.
struct TransferRow {
    const char* name;
    FakeSource source;
    int refuse_page;
    int stop_transferring_at;
    std::vector<std::string> turns;  // after "configured"
    std::vector<std::string> calls;  // from the first transfer on
};

TEST_F(TwainScanSessionTest, TransfersEndAtTheLastPendingPageOrWhereTheyAreStopped)
{
    // Closing undoes opening in reverse: the source is disabled, then closed, then the manager is
    // closed.
    const std::vector<std::string> closing = {"2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"};
    const auto then = [&closing](std::vector<std::string> calls) {
        calls.insert(calls.end(), closing.begin(), closing.end());
        return calls;
    };
    FakeSource unknown = feeder(3);
    // Reports 65535, the largest 16-bit number, after each page but the last.
    unknown.unknown_count = true;
    FakeSource failing = feeder(0);
    FakePage failed;
    failed.kind = FakePage::Kind::failed_transfer;
    failing.pages = {FakePage{}, failed, FakePage{}};
    // Each ENDXFER shows the pages still pending: three pages read 2, 1, 0. The one-page row would
    // stop at the first question, but a count of 0 ends the session before it is asked. A refused
    // page and a failed transfer make the same calls, with RESET in place of ENDXFER; only the
    // turns tell them apart, as a failed page never reaches the client.
    const TransferRow rows[] = {
        {"three pages: the count reaching 0 ends them",
         feeder(3),
         -1,
         -1,
         {"page 1", "asked", "page 2", "asked", "page 3"},
         then({"2 XFER 1", "2 ENDXFER 2", "2 XFER 2", "2 ENDXFER 1", "2 XFER 3", "2 ENDXFER 0"})},
        {"the last page ends them before the client is asked",
         feeder(1),
         -1,
         1,
         {"page 1"},
         then({"2 XFER 1", "2 ENDXFER 0"})},
        {"an unknown count goes on until it reads 0",
         unknown,
         -1,
         -1,
         {"page 1", "asked", "page 2", "asked", "page 3"},
         then({"2 XFER 1", "2 ENDXFER 65535", "2 XFER 2", "2 ENDXFER 65535", "2 XFER 3",
               "2 ENDXFER 0"})},
        {"a client that stops between pages discards the rest",
         feeder(3),
         -1,
         1,
         {"page 1", "asked"},
         then({"2 XFER 1", "2 ENDXFER 2", "2 RESET"})},
        {"a client that refuses a page discards it and the rest",
         feeder(3),
         2,
         -1,
         {"page 1", "asked", "page 2"},
         then({"2 XFER 1", "2 ENDXFER 2", "2 XFER 2", "2 RESET"})},
        {"a failed transfer ends them",
         failing,
         -1,
         -1,
         {"page 1", "asked"},
         then({"2 XFER 1", "2 ENDXFER 2", "2 XFER 2", "2 RESET"})},
    };
    for (const TransferRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row without a log, so the calls read back belong to this scan alone.
        std::filesystem::remove(root_ / "managers.log");
        RecordingClient client;
        client.refuse_page = row.refuse_page;
        client.stop_transferring_at = row.stop_transferring_at;
        // The same result for every row: a scan that was stopped or failed after its first page
        // still ends as transferred.
        EXPECT_EQ(scan(row.source, client), TwainScanEnd::transferred);
        std::vector<std::string> turns = {"configured"};
        turns.insert(turns.end(), row.turns.begin(), row.turns.end());
        EXPECT_THAT(client.turns, ElementsAreArray(turns));
        EXPECT_THAT(transferCalls(), ElementsAreArray(row.calls));
        EXPECT_THAT(sequenceErrors(), IsEmpty());
    }
}

TEST_F(TwainScanSessionTest, EndsBeforeAnyTransferCloseTheSourceAndTheManager)
{
    struct Row {
        const char* name;
        FakeSource::End end;
        FakeSource::Enable enable;
        int stop_waiting_at;
        TwainScanEnd expected;
        std::vector<std::string> last_calls;
    };
    // Only the refused row has no DISABLEDS, because a source that never started has nothing to
    // disable. In the second row the source stays silent, so the client has to end the wait, at
    // its fourth pass.
    const Row rows[] = {
        {"the source asks to close",
         FakeSource::End::close_request,
         FakeSource::Enable::silent,
         -1,
         TwainScanEnd::cancelled,
         {"2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"}},
        {"the client stops waiting",
         FakeSource::End::nothing,
         FakeSource::Enable::silent,
         3,
         TwainScanEnd::cancelled,
         {"2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"}},
        {"the source refuses to start",
         FakeSource::End::transfer,
         FakeSource::Enable::never,
         -1,
         TwainScanEnd::start_rejected,
         {"2 ENABLEDS 1 refused", "2 CLOSEDS", "2 CLOSEDSM"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(root_ / "managers.log");
        FakeSource source = feeder(1);
        source.end = row.end;
        source.enable = row.enable;
        source.notify = FakeSource::Notify::event;
        source.after_events = 1;
        RecordingClient client;
        client.stop_waiting_at = row.stop_waiting_at;
        EXPECT_EQ(scan(source, client), row.expected);
        const std::vector<std::string> log =
            TessivoTest::read_fake_dsm_log((root_ / "managers.log").string());
        // Has to stop the test here: with a shorter log the subtraction below would step before
        // its beginning.
        ASSERT_GE(log.size(), row.last_calls.size());
        // Compares the tail only, so the calls that open the manager and the source are not pinned
        // down here.
        EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(row.last_calls.size()),
                                           log.end()),
                  row.last_calls);
        EXPECT_THAT(sequenceErrors(), IsEmpty());
    }
}

}  // namespace
}  // namespace TessivoCore
