// "--list": every source of both managers once, names cleaned the same way the scan
// matches them, and a listing that survives missing or broken managers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/bridge/bridge_fixture.h"

namespace TessivoTest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Builds one scripted source; `twain` (1 or 2) picks the manager that reports it, and `name` goes
// in uncleaned.
FakeSource listed(const std::string& name, int twain)
{
    FakeSource source;
    source.twain = twain;
    source.name = name;
    return source;
}

TEST_F(BridgeTest, ListsEverySourceOnceWithCleanedNames)
{
    const std::string full_width(34, 'W');  // fills the field, no terminating zero
    // Cleaning trims the ends and turns the inner \r and \n into spaces, so manager 1's "
    // Padded\t" equals manager 2's "Padded" and is listed once. The names "" and " \r\n " are
    // empty after that and get no line. The lone byte C9 is not valid UTF-8 and comes out as C3
    // 89, while C3 A9 is already valid and stays.
    writeScript(
        {{},
         {listed("Desk Scanner", 1), listed("  Padded\t", 1), listed("Line\rBreak\nName", 1),
          listed("Pipe|Name", 1), listed("\xC9tude", 1), listed("Caf\xC3\xA9", 1), listed("", 1),
          listed(" \r\n ", 1), listed(full_width, 1), listed("Desk Scanner", 2),
          listed("Padded", 2), listed("Second Only", 2), listed("Second Only", 2)}});
    const BridgeRun result = run({"--list"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.lines,
                ElementsAre("SOURCE|Desk Scanner", "SOURCE|Padded", "SOURCE|Line Break Name",
                            "SOURCE|Pipe|Name", "SOURCE|\xC3\x89tude", "SOURCE|Caf\xC3\xA9",
                            "SOURCE|" + full_width, "SOURCE|Second Only"));
    // The first manager is closed before the second is opened, and only the second is asked for
    // its entry points.
    EXPECT_THAT(managerLog(),
                ElementsAre("1 OPENDSM", "1 CLOSEDSM", "2 OPENDSM", "2 ENTRYPOINT", "2 CLOSEDSM"));
}

TEST_F(BridgeTest, AnnouncesTheBridgesVersionToEachManagerInItsProtocol)
{
    const std::filesystem::path identities = root_ / "identities.log";
    setenv("TESSIVO_FAKE_DSM_IDENTITY_LOG", identities.c_str(), 1);
    writeScript({{}, {listed("Desk Scanner", 2)}});
    EXPECT_EQ(run({"--list"}).exit_code, 0);
    // The version is the same for both managers; only the protocol differs, 1.9 for the first and
    // 2.4 for the second.
    EXPECT_THAT(read_fake_dsm_log(identities.string()), ElementsAre("1 7.9.0 1.9", "2 7.9.0 2.4"));
}

// One state of the first manager. The second always works and offers "Second", so every row
// expects at least that line.
struct ManagerCase {
    const char* name;
    std::string twain1_library;  // empty: the fake
    FakeManagerSetup twain1;
    std::vector<std::string> lines;
};

void PrintTo(const ManagerCase& row, std::ostream* out)
{
    *out << row.name;
}

class ListingWithBrokenManagers : public BridgeTest,
                                  public testing::WithParamInterface<ManagerCase> {};

TEST_P(ListingWithBrokenManagers, StillExitsZeroWithWhatTheOthersHave)
{
    // An empty path leaves the variable untouched, so the row runs against the fake manager.
    if (!GetParam().twain1_library.empty())
        setenv("TESSIVO_TWAIN1_DSM", GetParam().twain1_library.c_str(), 1);
    writeScript({{GetParam().twain1}, {listed("First", 1), listed("Second", 2)}});
    const BridgeRun result = run({"--list"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.lines, GetParam().lines);
    EXPECT_THAT(sequenceErrors(), IsEmpty());
}

// libm.so.6 is a real library that loads but has no manager entry point, so that row fails at the
// symbol lookup rather than at loading.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingWithBrokenManagers,
    testing::Values(ManagerCase{"both_present", "", {1}, {"SOURCE|First", "SOURCE|Second"}},
                    ManagerCase{
                        "library_missing", "/nonexistent/libtwain_32.so", {1}, {"SOURCE|Second"}},
                    ManagerCase{"library_without_entry_point", "libm.so.6", {1}, {"SOURCE|Second"}},
                    ManagerCase{"manager_refuses_to_open", "", {1, false}, {"SOURCE|Second"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, NoManagerInstalledListsNothing)
{
    setenv("TESSIVO_TWAIN1_DSM", "/nonexistent/one.so", 1);
    setenv("TESSIVO_TWAIN2_DSM", "/nonexistent/two.so", 1);
    const BridgeRun result = run({"--list"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.lines, IsEmpty());
}

TEST_F(BridgeTest, ListingWithoutStandardOutputStillSucceeds)
{
    writeScript({{}, {listed("First", 1)}});
    const BridgeRun result = run({"--list"}, /*close_stdout=*/true);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.lines, IsEmpty());
    // With standard output closed there are no lines to compare, so the log is the proof that both
    // managers were still opened and closed.
    EXPECT_THAT(managerLog(),
                ElementsAre("1 OPENDSM", "1 CLOSEDSM", "2 OPENDSM", "2 ENTRYPOINT", "2 CLOSEDSM"));
}

}  // namespace
}  // namespace TessivoTest
