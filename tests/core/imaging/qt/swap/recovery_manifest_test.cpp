/*
 * Tests the recovery manifest, the JSON list of pages that lies beside a session's swap files and
 * lets the session be resumed. One test takes the whole path through a real store: it saves pages,
 * writes the manifest, reads it back and compares. Others put manifest text written by hand into a
 * temporary folder and call the static reader on it. They fix three outcomes: a missing or
 * mistyped value gets a default, a value out of range is clamped or dropped, and a manifest with
 * no usable page is refused.
 */
#include "core/imaging/qt/swap/page_swap_store.h"

#include "tests/support/heap_meter.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

using Tessivo::PageSwapStore;
using Tessivo::RecoverablePage;
using Tessivo::RecoverableSession;

namespace {

// A file that cannot be opened or does not hold a JSON object gives an empty object, so it is the
// caller's checks on the values that fail.
QJsonObject read_json(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A session folder holding the files of the given ids and `manifest` as its manifest.
QString folder_with(const std::string& manifest, std::initializer_list<qint64> ids)
{
    const auto dir = TessivoTest::make_temp_dir("TessivoSwap_");
    // The reader keeps only entries whose page files exist, so each id needs a state file. One
    // byte is enough, because reading the manifest does not load the page itself.
    for (qint64 id : ids)
        TessivoTest::write_file_bytes(dir / ("state_" + std::to_string(id) + ".tqpage"), "x");
    TessivoTest::write_file_bytes(dir / "recovery_session.json", manifest);
    return QString::fromStdString(dir.string());
}

}  // namespace

TEST(RecoveryManifest, WritesEveryKeyAndReadsItBack)
{
    PageSwapStore store;
    RecoverablePage first;
    first.swapId = 1;
    first.sourceName = QStringLiteral("Scan \u00e9t\u00e9 \U0001F600");
    first.sourceStem = QStringLiteral("scan");
    first.pageWidth = 2480;
    first.pageHeight = 3508;
    first.tLight = 90;
    // The levels, threshold and dpi differ from the reader's defaults (96, 128, 160, 128 and 300),
    // so a key that was not written or not read shows up as a mismatch.
    first.tMedium = 120;
    first.tDark = 170;
    first.isBlankCandidate = true;
    first.hasPatchHeader = true;
    first.splitBefore = true;
    first.customDocName = QStringLiteral("Invoices");
    first.styleIndex = 2;
    first.strokeIndex = 1;
    first.despeckleIndex = 3;
    first.currentThreshold = 140;
    first.dpi = 600;
    // Its redaction was cropped away; it was turned left before.
    first.hasBeenRedacted = true;
    first.scanTurns = 3;
    RecoverablePage second;
    second.swapId = 2;
    second.pageWidth = 500;
    second.pageHeight = 400;
    // The corners of a QRect are inclusive: 109 - 10 + 1 = 100 wide and 69 - 20 + 1 = 50 high,
    // which are the w and h expected in the JSON.
    second.redactionRects = {QRect(QPoint(10, 20), QPoint(109, 69))};
    second.hasBeenRedacted = true;
    second.scanTurns = -1;
    // Without these state files the read further down would drop both pages.
    for (qint64 id : {1, 2}) ASSERT_TRUE(store.saveBitonalState(id, {255}, 1, 1));

    ASSERT_TRUE(store.writeRecoveryManifest({first, second}, QStringLiteral("Batch"), 1));
    const QJsonObject root = read_json(store.manifestPath());
    EXPECT_EQ(root.value("version").toInt(), 1);
    EXPECT_EQ(root.value("pid").toInteger(), qint64(getpid()));
    EXPECT_TRUE(root.value("savedAtUtc").toString().endsWith('Z'));
    const QJsonArray pages = root.value("pages").toArray();
    ASSERT_EQ(pages.size(), 2);
    // The count catches a key that is added or lost without this test being changed. A page
    // without rectangles gets no redactionRects key, so it has 19.
    EXPECT_EQ(pages[0].toObject().size(), 19);
    EXPECT_FALSE(pages[0].toObject().contains("redactionRects"));
    EXPECT_EQ(pages[1].toObject().value("redactionRects").toArray().first().toObject(),
              (QJsonObject{{"x", 10}, {"y", 20}, {"w", 100}, {"h", 50}}));
    QFile raw(store.manifestPath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    // The sample names hold no comma and no line break, so a match here can only come from the
    // formatting.
    EXPECT_FALSE(text.contains('\n') || text.contains("\": ") || text.contains(", "))
        << "compact JSON";

    RecoverableSession session;
    ASSERT_TRUE(PageSwapStore::readRecoveryManifest(store.sessionFolder(), session));
    EXPECT_EQ(session.folderPath, store.sessionFolder());
    EXPECT_EQ(session.pid, qint64(getpid()));
    EXPECT_LE(qAbs(session.savedAtUtc.secsTo(QDateTime::currentDateTimeUtc())), 5);
    EXPECT_EQ(session.splitDocPrefix, "Batch");
    EXPECT_EQ(session.activePageIndex, 1);
    ASSERT_EQ(session.pages.size(), 2);
    const RecoverablePage& a = session.pages[0];
    EXPECT_EQ(a.sourceName, first.sourceName);
    EXPECT_EQ(a.sourceStem, first.sourceStem);
    EXPECT_EQ(QSize(a.pageWidth, a.pageHeight), QSize(2480, 3508));
    EXPECT_EQ(a.tLight, 90);
    EXPECT_EQ(a.tMedium, 120);
    EXPECT_EQ(a.tDark, 170);
    EXPECT_TRUE(a.isBlankCandidate && a.hasPatchHeader && a.splitBefore);
    EXPECT_EQ(a.customDocName, "Invoices");
    EXPECT_EQ(a.styleIndex, 2);
    EXPECT_EQ(a.strokeIndex, 1);
    EXPECT_EQ(a.despeckleIndex, 3);
    EXPECT_EQ(a.currentThreshold, 140);
    EXPECT_EQ(a.dpi, 600);
    EXPECT_TRUE(a.hasBeenRedacted);
    EXPECT_EQ(a.scanTurns, 3);
    EXPECT_EQ(session.pages[1].redactionRects, QList<QRect>{second.redactionRects});
    EXPECT_TRUE(session.pages[1].hasBeenRedacted);
    EXPECT_EQ(session.pages[1].scanTurns, -1);
}

TEST(RecoveryManifest, EmptyBatchRemovesTheFile)
{
    PageSwapStore store;
    EXPECT_TRUE(store.writeRecoveryManifest({}, "Doc", 0)) << "also without a file";
    RecoverablePage page;
    page.swapId = 1;
    ASSERT_TRUE(store.writeRecoveryManifest({page}, "Doc", 0));
    EXPECT_TRUE(QFile::exists(store.manifestPath()));
    EXPECT_TRUE(store.writeRecoveryManifest({}, "Doc", 0));
    EXPECT_FALSE(QFile::exists(store.manifestPath()));
}

TEST(RecoveryManifest, ReaderDefaults)
{
    RecoverableSession session;
    // The time is no date and tLight is a string, so both are treated like missing values: the
    // time stays invalid and the light level becomes 96, while the manifest as a whole is still
    // accepted.
    ASSERT_TRUE(PageSwapStore::readRecoveryManifest(
        folder_with("{\"savedAtUtc\":\"yesterday\",\"pages\":[{\"swapId\":4,\"tLight\":\"dark\"}]}",
                    {4}),
        session));
    EXPECT_FALSE(session.savedAtUtc.isValid());
    EXPECT_EQ(session.pid, 0);
    EXPECT_EQ(session.splitDocPrefix, "Doc");
    EXPECT_EQ(session.activePageIndex, 0);
    ASSERT_EQ(session.pages.size(), 1);
    const RecoverablePage& page = session.pages[0];
    EXPECT_EQ(page.swapId, 4);
    EXPECT_EQ(page.tLight, 96);
    EXPECT_EQ(page.tMedium, 128);
    EXPECT_EQ(page.tDark, 160);
    EXPECT_EQ(page.currentThreshold, 128);
    EXPECT_EQ(page.dpi, 300);
    EXPECT_TRUE(page.sourceName.isEmpty());
    EXPECT_TRUE(page.redactionRects.isEmpty());
    EXPECT_FALSE(page.hasBeenRedacted);
    EXPECT_EQ(page.scanTurns, -1) << "how the page lies against its scan is unknown";
}

TEST(RecoveryManifest, NotResumable)
{
    struct Case {
        const char* name;
        std::string json;
    } cases[] = {
        {"not JSON", "{pages"},
        {"not an object", "[1,2]"},
        {"no pages", "{\"pid\":1}"},
        {"empty pages", "{\"pages\":[]}"},
        {"pages not an array", "{\"pages\":{\"swapId\":1}}"},
        {"id 0 and a page whose files are gone", "{\"pages\":[{\"swapId\":0},{\"swapId\":9},5]}"},
        {"negative id", "{\"pages\":[{\"swapId\":-1}]}"},
    };
    for (const Case& c : cases) {
        RecoverableSession session;
        // The marker shows that a refusal leaves the output alone, so a caller does not lose what
        // it had in the session.
        session.splitDocPrefix = "untouched";
        // The folder has a file for id 1 only. The entry with id 9 therefore fails for its missing
        // file, while 0, -1 and the bare 5 fail for what they are.
        EXPECT_FALSE(PageSwapStore::readRecoveryManifest(folder_with(c.json, {1}), session))
            << c.name;
        EXPECT_EQ(session.splitDocPrefix, "untouched") << c.name;
    }
    RecoverableSession session;
    EXPECT_FALSE(PageSwapStore::readRecoveryManifest(QString(), session));
    EXPECT_FALSE(PageSwapStore::readRecoveryManifest(
        QString::fromStdString(TessivoTest::make_temp_dir("empty").string()), session));
}

TEST(RecoveryManifest, ValuesFromDiskAreMadeSafe)
{
    // Numbers are clamped but names are not repaired: a path separator, a control character or a
    // length of 300 turns the name into an empty string, and a bad document prefix falls back to
    // "Doc".
    const std::string json =
        "{\"pid\":-7,\"activePageIndex\":99,\"splitDocPrefix\":\"../../etc/x\",\"pages\":["
        "{\"swapId\":1,\"pageWidth\":99999,\"pageHeight\":-4,\"tLight\":-1,\"tMedium\":900,"
        "\"tDark\":256,\"currentThreshold\":-300,\"dpi\":100000,\"styleIndex\":-2,"
        "\"strokeIndex\":-1,\"despeckleIndex\":-9,\"sourceName\":\"a/b\",\"sourceStem\":\"x\\\\y\","
        "\"customDocName\":\"bad\\u0007name\",\"scanTurns\":4},"
        "{\"swapId\":2,\"pageWidth\":100,\"pageHeight\":50,\"dpi\":10,\"scanTurns\":2,"
        "\"hasBeenRedacted\":false,\"sourceName\":\"" +
        std::string(300, 'n') +
        "\",\"redactionRects\":[{\"x\":90,\"y\":-10,\"w\":20,\"h\":20},"
        "{\"x\":5,\"y\":5,\"w\":-3,\"h\":4},{\"x\":500,\"y\":0,\"w\":5,\"h\":5},"
        "{\"x\":-2147483648,\"y\":0,\"w\":2147483647,\"h\":2147483647}]}]}";
    RecoverableSession session;
    ASSERT_TRUE(PageSwapStore::readRecoveryManifest(folder_with(json, {1, 2}), session));
    EXPECT_EQ(session.pid, 0);
    EXPECT_EQ(session.activePageIndex, 1);
    EXPECT_EQ(session.splitDocPrefix, "Doc");
    ASSERT_EQ(session.pages.size(), 2);
    const RecoverablePage& a = session.pages[0];
    EXPECT_EQ(a.pageWidth, 32768);
    EXPECT_EQ(a.pageHeight, 0);
    EXPECT_EQ(a.tLight, 0);
    EXPECT_EQ(a.tMedium, 255);
    EXPECT_EQ(a.tDark, 255);
    EXPECT_EQ(a.currentThreshold, 0);
    // The resolution is held between 50 and 2400, so 100000 becomes 2400 here and 10 becomes 50 on
    // the second page.
    EXPECT_EQ(a.dpi, 2400);
    EXPECT_EQ(a.styleIndex, 0);
    EXPECT_EQ(a.strokeIndex, 0);
    EXPECT_EQ(a.despeckleIndex, 0);
    EXPECT_TRUE(a.sourceName.isEmpty());
    EXPECT_TRUE(a.sourceStem.isEmpty());
    EXPECT_TRUE(a.customDocName.isEmpty());
    // A turn count of 4 is not wrapped round to 0; it becomes -1, the value for unknown.
    EXPECT_EQ(a.scanTurns, -1);
    const RecoverablePage& b = session.pages[1];
    EXPECT_EQ(b.dpi, 50);
    EXPECT_TRUE(b.sourceName.isEmpty());
    // The page is 100 by 50. The first rectangle spans x 90 to 109 and y -10 to 9, and is cut to x
    // 90 to 99 and y 0 to 9. The others are dropped: one has a negative width, one starts at x
    // 500, and the last starts so far left that its width does not bring it back to 0.
    EXPECT_EQ(b.redactionRects, QList<QRect>{QRect(90, 0, 10, 10)});
    EXPECT_EQ(b.scanTurns, 2);
    EXPECT_TRUE(b.hasBeenRedacted) << "a page with redactions is a redacted page";
}

TEST(RecoveryManifest, OversizedFileIsRefused)
{
    // A valid manifest padded with white space to exactly 64 MiB is read; one byte more is not.
    const std::string json = "{\"pages\":[{\"swapId\":1}]}";
    const QString folder = folder_with(json, {1});
    const std::filesystem::path path = (folder + "/recovery_session.json").toStdString();
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        const std::string spaces(1 << 20, ' ');
        // The JSON takes 24 bytes, so 63 whole blocks of 1 MiB are written and then a rest of
        // 1048552 bytes. The stream closes at the end of this block, which puts the full size on
        // disk before the file is read.
        std::int64_t left = 64 * 1024 * 1024 - std::int64_t(json.size());
        for (; left >= std::int64_t(spaces.size()); left -= spaces.size()) out << spaces;
        out << spaces.substr(0, size_t(left));
    }
    RecoverableSession session;
    ASSERT_TRUE(PageSwapStore::readRecoveryManifest(folder, session));
    std::ofstream(path, std::ios::binary | std::ios::app) << ' ';
    EXPECT_FALSE(PageSwapStore::readRecoveryManifest(folder, session));
}

// Ids from disk must leave the counter room to go on (an id of 2^63 - 1 made it overflow
// into the ids already taken), and two pages of one id would share their files: the first
// one is kept.
TEST(RecoveryManifest, IdsAreDistinctAndLeaveTheCounterRoom)
{
    const qint64 largest = PageSwapStore::kMaxSwapId;
    const std::string json =
        "{\"pages\":[{\"swapId\":2,\"sourceName\":\"first\"},"
        "{\"swapId\":2,\"sourceName\":\"again\"},{\"swapId\":9223372036854775807},"
        "{\"swapId\":" +
        std::to_string(largest + 1) + "},{\"swapId\":" + std::to_string(largest) + "}]}";
    RecoverableSession session;
    // The refused ids have files too, so they drop out because of their value and not for want of
    // a file.
    ASSERT_TRUE(PageSwapStore::readRecoveryManifest(
        folder_with(json, {2, std::numeric_limits<qint64>::max(), largest + 1, largest}), session));
    // Two of the five entries are left: the first one with id 2, and the one exactly at the limit,
    // which is still allowed.
    ASSERT_EQ(session.pages.size(), 2);
    EXPECT_EQ(session.pages[0].swapId, 2);
    EXPECT_EQ(session.pages[0].sourceName, "first");
    EXPECT_EQ(session.pages[1].swapId, largest);

    EXPECT_FALSE(PageSwapStore::readRecoveryManifest(
        folder_with("{\"pages\":[{\"swapId\":9223372036854775807}]}",
                    {std::numeric_limits<qint64>::max()}),
        session));
}

// The start-up sweep reads every manifest: one with far more entries than its folder has
// pages with files is refused before it is parsed (4 million entries of one id took 32 s
// and 1.9 GB, and every duplicate was accepted).
TEST(RecoveryManifest, EntriesAreBoundedByThePagesWithFiles)
{
    std::string json = "{\"pages\":[";
    // Makes about 1.3 MB of entries that all name the one page with a file.
    for (int i = 0; i < 100000; ++i) json += std::string(i > 0 ? "," : "") + "{\"swapId\":1}";
    json += "]}";
    const QString folder = folder_with(json, {1});
    RecoverableSession session;
    const TessivoTest::HeapMeter meter;
    EXPECT_FALSE(PageSwapStore::readRecoveryManifest(folder, session));
    // The bound is about 2.6 MB for a text of 1.3 MB: room to read the file, but not to build an
    // object for each entry.
    EXPECT_LT(meter.peak_bytes(), 2 * json.size()) << "read, not parsed";
    EXPECT_TRUE(session.pages.isEmpty());
}
