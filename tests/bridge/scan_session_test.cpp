// "--scan" end to end: page files and their bytes, every outcome line and exit code, the
// order in which the source and the manager are driven and closed, the deadlines, and
// SIGTERM.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <set>

#include "tests/bridge/bridge_fixture.h"
#include "tests/support/test_environment.h"

namespace TessivoTest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::string bytesOf(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::set<std::string> filesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Whether `expected` appears in `log` in this order, other entries allowed in between.
bool inOrder(const std::vector<std::string>& log, const std::vector<std::string>& expected)
{
    auto at = log.begin();
    for (const std::string& call : expected) {
        at = std::find(at, log.end(), call);
        if (at == log.end()) return false;
        ++at;
    }
    return true;
}

std::string replaced(std::string text, const std::string& token, const std::string& value)
{
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
        text.replace(at, token.size(), value), at += value.size();
    return text;
}

TEST_F(BridgeTest, ThreePagesBecomeBmpFilesWithTheDriversBytes)
{
    FakeSource source = scanningSource("Desk Scanner", 2, 3);
    FakeDib& grey = source.pages[1].dib;
    grey = {5, -3, 8, 0, 40, 0, 256, 23622};  // top-down, full palette, 600 dpi
    FakeDib& mono = source.pages[2].dib;
    mono = {9, 4, 1, 0, 40, 2, 2, 0};  // no dpi: the requested one
    writeScript({{}, {source}});

    const BridgeRun result =
        run({"--scan", "Desk Scanner", "--out", out_.string(), "--dpi", "200"});

    const std::string out = out_.string();
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.lines,
                ElementsAre("STATUS|Configured Desk Scanner to 8-bit Grayscale (200 DPI) via "
                            "32-bit TWAIN.",
                            "PAGE|300|24|" + out + "/page_00001.bmp",
                            "PAGE|600|8|" + out + "/page_00002.bmp",
                            "PAGE|200|1|" + out + "/page_00003.bmp", "DONE|3"));
    EXPECT_EQ(filesIn(out_),
              (std::set<std::string>{"page_00001.bmp", "page_00002.bmp", "page_00003.bmp"}));

    // 10 x 2 at 24 bits: rows of 32 bytes after a 40-byte header, 118 bytes in all.
    const std::string first = read_file_bytes(out_ / "page_00001.bmp");
    const std::string file_header("BM\x76\0\0\0\0\0\0\0\x36\0\0\0", 14);
    const std::vector<std::uint8_t> first_dib = fake_dib_block(source.pages[0].dib, 1);
    ASSERT_EQ(first.size(), 118u);
    EXPECT_EQ(first, file_header + bytesOf(first_dib));
    // 8-bit: 1024 palette bytes, rows of 8; 1-bit: 2 entries, rows of 4.
    const std::vector<std::uint8_t> grey_dib = fake_dib_block(grey, 2);
    const std::vector<std::uint8_t> mono_dib = fake_dib_block(mono, 3);
    EXPECT_EQ(read_file_bytes(out_ / "page_00002.bmp"),
              std::string("BM\x4E\x04\0\0\0\0\0\0\x36\x04\0\0", 14) + bytesOf(grey_dib));
    EXPECT_EQ(read_file_bytes(out_ / "page_00003.bmp"),
              std::string("BM\x4E\0\0\0\0\0\0\0\x3E\0\0\0", 14) + bytesOf(mono_dib));

    // The desktop program reads the pages with QImage.
    const QImage colour((out_ / "page_00001.bmp").c_str());
    ASSERT_EQ(colour.size(), QSize(10, 2));
    EXPECT_EQ(colour.pixel(0, 1), qRgb(first_dib[42], first_dib[41], first_dib[40]));
    const QImage indexed((out_ / "page_00002.bmp").c_str());
    ASSERT_EQ(indexed.size(), QSize(5, 3));
    const std::size_t entry = grey_dib[40 + 1024] * 4 + 40;  // top-down: first row on top
    EXPECT_EQ(indexed.pixel(0, 0), qRgb(grey_dib[entry + 2], grey_dib[entry + 1], grey_dib[entry]));
    EXPECT_EQ(QImage((out_ / "page_00003.bmp").c_str()).size(), QSize(9, 4));

    EXPECT_TRUE(inOrder(managerLog(), {"2 OPENDS Desk%20Scanner", "2 CALLBACK", "2 ENABLEDS 0",
                                       "2 NOTICE 0x0101 callback", "2 XFER 1", "2 ENDXFER 2",
                                       "2 XFER 2", "2 ENDXFER 1", "2 XFER 3", "2 ENDXFER 0",
                                       "2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"}));
    EXPECT_THAT(sequenceErrors(), IsEmpty());
}

TEST_F(BridgeTest, PagesInTheManagersOwnMemoryAreMeasuredByTheirHeaders)
{
    // Its handles carry no size the bridge could read: the DIB header measures each page,
    // and a header that contradicts itself gives no page rather than a read past the block.
    FakeSource source = scanningSource("Desk Scanner", 2, 4);
    source.pages[1].dib = {9, 4, 1, 0, 40, 2, 2, 0};
    source.pages[2].dib.size_image = 32;  // one row of two
    source.pages[2].dib.block_delta = -32;
    source.pages[3].dib.header_size = 300;
    FakeManagerSetup manager;
    manager.own_memory = true;
    writeScript({{manager}, {source}});

    const BridgeRun result = run({"--scan", "Desk Scanner", "--out", out_.string()});

    const std::string out = out_.string();
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.lines,
                ElementsAre("STATUS|Configured Desk Scanner to 8-bit Grayscale (300 DPI) via "
                            "32-bit TWAIN.",
                            "PAGE|300|24|" + out + "/page_00001.bmp",
                            "PAGE|300|1|" + out + "/page_00002.bmp", "DONE|2"));
    EXPECT_EQ(read_file_bytes(out_ / "page_00001.bmp"),
              std::string("BM\x76\0\0\0\0\0\0\0\x36\0\0\0", 14) +
                  bytesOf(fake_dib_block(source.pages[0].dib, 1)));
    EXPECT_EQ(read_file_bytes(out_ / "page_00002.bmp"),
              std::string("BM\x4E\0\0\0\0\0\0\0\x3E\0\0\0", 14) +
                  bytesOf(fake_dib_block(source.pages[1].dib, 2)));
    EXPECT_TRUE(inOrder(managerLog(), {"2 ENTRYPOINT", "2 XFER 4", "2 ENDXFER 0", "2 CLOSEDSM"}));
    EXPECT_THAT(sequenceErrors(), IsEmpty());
}

struct OutcomeCase {
    const char* name;
    std::vector<FakeSource> sources;
    std::vector<std::string> options;  // after --scan Scanner --out <out>
    const char* deadlines;             // test deadlines "with,without" dialog; null: default
    int exit_code;
    std::vector<std::string> lines;  // "<out>" stands for the output folder
    std::vector<std::string> calls;  // in this order in the managers' log
    std::vector<std::string> never;  // never in the log
};

void PrintTo(const OutcomeCase& row, std::ostream* out)
{
    *out << row.name;
}

FakeSource withEnd(FakeSource source, FakeSource::End end, FakeSource::Notify notify, int after = 0)
{
    source.end = end;
    source.notify = notify;
    source.after_events = after;
    return source;
}

FakeSource withEnable(FakeSource source, FakeSource::Enable enable)
{
    source.enable = enable;
    return source;
}

FakeSource withPages(FakeSource source, std::vector<FakePage> pages)
{
    source.pages = std::move(pages);
    return source;
}

FakeSource withRefusedCaps(FakeSource source, std::vector<std::uint16_t> caps)
{
    source.refused_caps = std::move(caps);
    return source;
}

FakeSource unopenable(FakeSource source)
{
    source.opens = false;
    return source;
}

FakeSource unknownCount(FakeSource source)
{
    source.unknown_count = true;
    return source;
}

const FakePage kGood{};
const FakePage kFailed{FakePage::Kind::failed_transfer, {}};
const FakePage kNoHandle{FakePage::Kind::null_handle, {}};
// Rows claim one byte more than the driver's block holds, and no biSizeImage says less.
const FakePage kClaimsMore{FakePage::Kind::dib, {10, 2, 24, 0, 40, 0, 0, 11811, 0, -1}};
// 32000 x 32000 at 32 bits in a block of 64 bytes.
const FakePage kClaimsHuge{FakePage::Kind::dib, {32000, 32000, 32, 0, 40, 0, 0, 0, 0, 0, 64}};
const FakePage kRunLength{FakePage::Kind::dib, {10, 2, 8, 1, 40, 0, 256}};

const std::string kStatus =
    "STATUS|Configured Scanner to 8-bit Grayscale (300 DPI) via 32-bit TWAIN.";
const std::string kPage1 = "PAGE|300|24|<out>/page_00001.bmp";
const std::string kPage2 = "PAGE|300|24|<out>/page_00002.bmp";
const std::string kTimedOut = "ERROR|Scanner 'Scanner' timed out waiting for page transfer.";
using End = FakeSource::End;
using Notify = FakeSource::Notify;
using Enable = FakeSource::Enable;

class ScanOutcome : public BridgeTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(ScanOutcome, LinesExitCodeAndManagerCalls)
{
    const OutcomeCase& row = GetParam();
    writeScript({{}, row.sources});
    if (row.deadlines != nullptr) setenv("TESSIVO_TWAIN32_TEST_DEADLINES_MS", row.deadlines, 1);
    std::vector<std::string> args{"--scan", "Scanner", "--out", out_.string()};
    args.insert(args.end(), row.options.begin(), row.options.end());

    const BridgeRun result = run(args);

    std::vector<std::string> expected;
    std::set<std::string> pages;
    for (const std::string& line : row.lines) {
        expected.push_back(replaced(line, "<out>", out_.string()));
        if (line.rfind("PAGE|", 0) == 0) pages.insert(line.substr(line.rfind('/') + 1));
    }
    EXPECT_EQ(result.exit_code, row.exit_code);
    EXPECT_EQ(result.lines, expected);
    EXPECT_EQ(filesIn(out_), pages);
    const std::vector<std::string> log = managerLog();
    EXPECT_TRUE(inOrder(log, row.calls)) << testing::PrintToString(log);
    for (const std::string& call : row.never)
        EXPECT_EQ(std::find(log.begin(), log.end(), call), log.end()) << call;
    EXPECT_THAT(sequenceErrors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanOutcome,
    testing::Values(
        OutcomeCase{
            "twain1_notice_by_event_and_no_callback",
            {scanningSource("Scanner", 1, 2)},
            {},
            nullptr,
            0,
            {kStatus, kPage1, kPage2, "DONE|2"},
            {"1 OPENDS Scanner", "1 ENABLEDS 0", "1 NOTICE 0x0101 event", "1 XFER 1", "1 ENDXFER 1",
             "1 XFER 2", "1 ENDXFER 0", "1 DISABLEDS", "1 CLOSEDS", "1 CLOSEDSM"},
            {"1 CALLBACK refused", "1 ENTRYPOINT"}},
        OutcomeCase{"twain1_source_calling_back_is_never_heard",
                    {withEnd(scanningSource("Scanner", 1, 1), End::transfer, Notify::callback)},
                    {},
                    "50,50",
                    4,
                    {kStatus, kTimedOut},
                    {"1 ENABLEDS 0", "1 DISABLEDS", "1 CLOSEDS", "1 CLOSEDSM"},
                    {"1 XFER 1"}},
        OutcomeCase{"twain2_callback_from_another_thread",
                    {withEnd(scanningSource("Scanner", 2, 1), End::transfer, Notify::thread)},
                    {},
                    nullptr,
                    0,
                    {kStatus, kPage1, "DONE|1"},
                    {"2 CALLBACK", "2 ENABLEDS 0", "2 NOTICE 0x0101 thread", "2 XFER 1"},
                    {}},
        OutcomeCase{"twain2_notice_by_event_after_idle_events",
                    {withEnd(scanningSource("Scanner", 2, 1), End::transfer, Notify::event, 3)},
                    {},
                    nullptr,
                    0,
                    {kStatus, kPage1, "DONE|1"},
                    {"2 CALLBACK", "2 NOTICE 0x0101 event", "2 XFER 1"},
                    {}},
        OutcomeCase{"first_manager_refuses_to_open_it_second_has_it",
                    {unopenable(scanningSource("Scanner", 1, 1)), scanningSource("Scanner", 2, 1)},
                    {},
                    nullptr,
                    0,
                    {kStatus, kPage1, "DONE|1"},
                    {"1 OPENDS Scanner", "1 CLOSEDSM", "2 OPENDS Scanner", "2 XFER 1"},
                    {}},
        OutcomeCase{"source_not_found",
                    {scanningSource("Other", 1, 1), scanningSource("Scanner 2", 2, 1)},
                    {},
                    nullptr,
                    2,
                    {"ERROR|Could not open 32-bit TWAIN scanner driver: Scanner"},
                    {"1 OPENDSM", "1 CLOSEDSM", "2 OPENDSM", "2 CLOSEDSM"},
                    {"1 OPENDS Other", "2 OPENDS Scanner%202"}},
        OutcomeCase{"name_with_blanks_and_line_break_matches_as_listed",
                    {scanningSource("  Scan\rner ", 2, 1)},
                    {"--scan", "Scan ner"},
                    nullptr,
                    0,
                    {"STATUS|Configured Scan ner to 8-bit Grayscale (300 DPI) via 32-bit TWAIN.",
                     kPage1, "DONE|1"},
                    {"2 OPENDS %20%20Scan%0Dner%20"},
                    {}},
        OutcomeCase{"start_refused_with_and_without_dialog",
                    {withEnable(scanningSource("Scanner", 2, 1), Enable::never)},
                    {},
                    nullptr,
                    3,
                    {kStatus,
                     "ERROR|Scanner 'Scanner' rejected start request (check paper, "
                     "power, or connection)."},
                    {"2 ENABLEDS 0 refused", "2 ENABLEDS 1 refused", "2 CLOSEDS", "2 CLOSEDSM"},
                    {"2 DISABLEDS"}},
        OutcomeCase{"silent_start_refused_dialog_accepted",
                    {withEnable(scanningSource("Scanner", 2, 1), Enable::dialog_only)},
                    {},
                    nullptr,
                    0,
                    {kStatus, kPage1, "DONE|1"},
                    {"2 ENABLEDS 0 refused", "2 ENABLEDS 1", "2 XFER 1", "2 DISABLEDS"},
                    {}},
        // Idle events come at least 15 ms apart, so a fifth one comes after 60 ms: too late
        // for a 30 ms deadline, in time for a long one.
        OutcomeCase{
            "dialog_after_refusal_waits_the_long_deadline",
            {withEnable(withEnd(scanningSource("Scanner", 2, 1), End::transfer, Notify::event, 5),
                        Enable::dialog_only)},
            {},
            "600000,30",
            0,
            {kStatus, kPage1, "DONE|1"},
            {"2 ENABLEDS 1"},
            {}},
        OutcomeCase{"requested_dialog_waits_the_long_deadline",
                    {withEnd(scanningSource("Scanner", 2, 1), End::transfer, Notify::event, 5)},
                    {"--show-ui", "1"},
                    "600000,30",
                    0,
                    {kStatus, kPage1, "DONE|1"},
                    {"2 ENABLEDS 1"},
                    {}},
        OutcomeCase{"silent_start_waits_the_short_deadline",
                    {withEnd(scanningSource("Scanner", 2, 1), End::transfer, Notify::event, 5)},
                    {},
                    "600000,30",
                    4,
                    {kStatus, kTimedOut},
                    {"2 ENABLEDS 0", "2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"},
                    {"2 XFER 1"}},
        OutcomeCase{"source_never_announces_a_transfer",
                    {withEnd(scanningSource("Scanner", 2, 1), End::nothing, Notify::event)},
                    {},
                    "50,50",
                    4,
                    {kStatus, kTimedOut},
                    {"2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"},
                    {}},
        OutcomeCase{
            "close_request_by_callback_before_transfer",
            {withEnd(scanningSource("Scanner", 2, 1), End::close_request, Notify::callback)},
            {},
            nullptr,
            0,
            {kStatus, "CANCELED"},
            {"2 NOTICE 0x0102 callback", "2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"},
            {"2 XFER 1"}},
        OutcomeCase{"close_ok_by_event_before_transfer",
                    {withEnd(scanningSource("Scanner", 1, 1), End::close_ok, Notify::event, 2)},
                    {},
                    nullptr,
                    0,
                    {kStatus, "CANCELED"},
                    {"1 NOTICE 0x0103 event", "1 DISABLEDS", "1 CLOSEDS", "1 CLOSEDSM"},
                    {}},
        OutcomeCase{"failed_transfer_ends_with_pages_so_far",
                    {withPages(scanningSource("Scanner", 2, 0), {kGood, kFailed, kGood})},
                    {},
                    nullptr,
                    0,
                    {kStatus, kPage1, "DONE|1"},
                    {"2 XFER 1", "2 ENDXFER 2", "2 XFER 2", "2 RESET", "2 DISABLEDS"},
                    {"2 XFER 3"}},
        OutcomeCase{"transfer_without_handle",
                    {withPages(scanningSource("Scanner", 2, 0), {kNoHandle})},
                    {},
                    nullptr,
                    0,
                    {kStatus, "DONE|0"},
                    {"2 XFER 1", "2 RESET", "2 DISABLEDS"},
                    {}},
        OutcomeCase{"unknown_page_count_goes_on_until_zero",
                    {unknownCount(scanningSource("Scanner", 2, 3))},
                    {},
                    nullptr,
                    0,
                    {kStatus, kPage1, kPage2, "PAGE|300|24|<out>/page_00003.bmp", "DONE|3"},
                    {"2 ENDXFER 65535", "2 ENDXFER 65535", "2 ENDXFER 0"},
                    {}},
        OutcomeCase{"refused_pages_leave_their_number_to_the_next_twain2",
                    {withPages(scanningSource("Scanner", 2, 0),
                               {kClaimsMore, kRunLength, kClaimsHuge, kGood})},
                    {},
                    nullptr,
                    0,
                    {kStatus, kPage1, "DONE|1"},
                    {"2 ENTRYPOINT", "2 XFER 4", "2 ENDXFER 0"},
                    {}},
        OutcomeCase{"refused_pages_leave_their_number_to_the_next_twain1",
                    {withPages(scanningSource("Scanner", 1, 0), {kClaimsMore, kClaimsHuge, kGood})},
                    {},
                    nullptr,
                    0,
                    {kStatus, kPage1, "DONE|1"},
                    {"1 XFER 3", "1 ENDXFER 0"},
                    {}},
        OutcomeCase{"every_page_refused",
                    {withPages(scanningSource("Scanner", 2, 0), {kClaimsMore, kClaimsMore})},
                    {},
                    nullptr,
                    0,
                    {kStatus, "DONE|0"},
                    {"2 XFER 2", "2 ENDXFER 0"},
                    {}},
        OutcomeCase{"pixel_type_refused_both_resolutions_accepted",
                    {withRefusedCaps(scanningSource("Scanner", 2, 1), {0x0101})},
                    {},
                    nullptr,
                    0,
                    {kStatus, kPage1, "DONE|1"},
                    {},
                    {}},
        OutcomeCase{"resolutions_refused_pixel_type_accepted",
                    {withRefusedCaps(scanningSource("Scanner", 2, 1), {0x1118, 0x1119})},
                    {},
                    nullptr,
                    0,
                    {kStatus, kPage1, "DONE|1"},
                    {},
                    {}},
        OutcomeCase{"pixel_type_and_one_resolution_refused",
                    {withRefusedCaps(scanningSource("Scanner", 2, 1), {0x0101, 0x1119})},
                    {},
                    nullptr,
                    0,
                    {kPage1, "DONE|1"},
                    {"2 CAP 0x1119 7 300", "2 ENABLEDS 0"},
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

enum class FolderProblem { missing, regular_file, other_users };

class UnusableOutputFolder : public BridgeTest,
                             public testing::WithParamInterface<FolderProblem> {};

TEST_P(UnusableOutputFolder, IsRefusedBeforeAnyManagerLoads)
{
    writeScript({{}, {scanningSource("Scanner", 2, 1)}});
    std::filesystem::path folder = root_ / "pages";
    switch (GetParam()) {
        case FolderProblem::missing:
            break;
        case FolderProblem::regular_file:
            ASSERT_TRUE(write_file_bytes(folder, "x"));
            break;
        case FolderProblem::other_users:
            // Root can give a folder away; anyone else finds one in "/".
            if (geteuid() == 0) {
                std::filesystem::create_directory(folder);
                ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
            } else {
                folder = "/";
            }
            break;
    }
    const BridgeRun result = run({"--scan", "Scanner", "--out", folder.string()});
    EXPECT_EQ(result.exit_code, 5) << "not 4, the exit of a scan that timed out";
    EXPECT_THAT(result.lines,
                ElementsAre("ERROR|Output folder '" + folder.string() +
                            "' is not an existing folder owned by the current user."));
    EXPECT_THAT(managerLog(), IsEmpty());
    if (std::filesystem::is_directory(folder) && folder != "/") {
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableOutputFolder,
                         testing::Values(FolderProblem::missing, FolderProblem::regular_file,
                                         FolderProblem::other_users),
                         [](const auto& info) {
                             switch (info.param) {
                                 case FolderProblem::missing:
                                     return "missing";
                                 case FolderProblem::regular_file:
                                     return "regular_file";
                                 case FolderProblem::other_users:
                                     return "other_users";
                             }
                             return "";
                         });

TEST_F(BridgeTest, PageReplacesALinkInsteadOfWritingThroughIt)
{
    writeScript({{}, {scanningSource("Scanner", 2, 1)}});
    const std::filesystem::path victim = root_ / "victim.txt";
    ASSERT_TRUE(write_file_bytes(victim, "keep"));
    std::filesystem::create_symlink(victim, out_ / "page_00001.bmp");

    const BridgeRun result = run({"--scan", "Scanner", "--out", out_.string()});

    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_file_bytes(victim), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(out_ / "page_00001.bmp"));
    EXPECT_EQ(read_file_bytes(out_ / "page_00001.bmp").size(), 118u);
    EXPECT_EQ(filesIn(out_), std::set<std::string>{"page_00001.bmp"});
}

TEST_F(BridgeTest, PagePathKeepsSeparatorsAndPipesOfTheFolder)
{
    writeScript({{}, {scanningSource("Scanner", 2, 1)}});
    const std::filesystem::path folder = root_ / "a|b c";
    std::filesystem::create_directory(folder);
    const BridgeRun result = run({"--scan", "Scanner", "--out", folder.string() + "/"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(
        result.lines,
        ElementsAre(kStatus, "PAGE|300|24|" + folder.string() + "/page_00001.bmp", "DONE|1"));
}

TEST_F(BridgeTest, ScanWithoutStandardOutputWritesCleanPages)
{
    const FakeSource source = scanningSource("Scanner", 2, 1);
    writeScript({{}, {source}});
    const BridgeRun result = run({"--scan", "Scanner", "--out", out_.string()}, true);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_file_bytes(out_ / "page_00001.bmp"),
              std::string("BM\x76\0\0\0\0\0\0\0\x36\0\0\0", 14) +
                  bytesOf(fake_dib_block(source.pages[0].dib, 1)));
}

TEST_F(BridgeTest, TerminationWhileWaitingCancelsAndClosesTheSource)
{
    writeScript({{}, {withEnd(scanningSource("Scanner", 2, 1), End::nothing, Notify::event)}});
    BridgeChild child;
    ASSERT_TRUE(child.start({"--scan", "Scanner", "--out", out_.string()}));
    EXPECT_EQ(child.nextLine(), kStatus);
    child.sendSignal(SIGTERM);
    std::vector<std::string> rest;
    EXPECT_EQ(child.finish(rest), 0);
    EXPECT_THAT(rest, ElementsAre("CANCELED"));
    EXPECT_TRUE(inOrder(managerLog(), {"2 ENABLEDS 0", "2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"}));
    EXPECT_THAT(sequenceErrors(), IsEmpty());
}

TEST_F(BridgeTest, TerminationDuringTransfersKeepsThePagesWritten)
{
    FakeSource endless = scanningSource("Scanner", 2, 1);
    endless.endless = true;
    writeScript({{}, {endless}});
    BridgeChild child;
    ASSERT_TRUE(child.start({"--scan", "Scanner", "--out", out_.string()}));
    std::vector<std::string> lines;
    while (std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("PAGE|", 0) == 0; }) < 2) {
        std::optional<std::string> line = child.nextLine();
        ASSERT_TRUE(line.has_value());
        lines.push_back(*line);
    }
    child.sendSignal(SIGTERM);
    EXPECT_EQ(child.finish(lines), 0);

    const auto pages = std::count_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.rfind("PAGE|", 0) == 0; });
    EXPECT_EQ(lines.back(), "DONE|" + std::to_string(pages));
    EXPECT_LT(pages, 100000);
    EXPECT_EQ(filesIn(out_).size(), static_cast<std::size_t>(pages));
    EXPECT_TRUE(inOrder(managerLog(), {"2 RESET", "2 DISABLEDS", "2 CLOSEDS", "2 CLOSEDSM"}));
    EXPECT_THAT(sequenceErrors(), IsEmpty());
}

}  // namespace
}  // namespace TessivoTest
