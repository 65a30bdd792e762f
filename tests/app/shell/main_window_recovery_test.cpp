/*
 * Checks that a batch survives a crash: autosave writes page states and a manifest, and a later
 * window reads them back, rebuilds what it can and names what it must leave out.
 * writeCrashedSession builds the folders a dead run would leave, using the real PageSwapStore and
 * then rewriting the manifest's owner and time. Tests read that manifest into a RecoverableSession
 * and pass it to restoreRecoveredSession, or let offerCrashRecovery find the folders and ask the
 * user. Grey tones mark where pixels came from, so one pixel tells a saved state from the scan.
 * Checkpoints write on another thread and need finishCheckpoint before their files are read.
 */
#include "app/desktop/desktop_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/test_environment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

using Tessivo::BatchPage;
using Tessivo::DesktopWindow;
using Tessivo::PageSwapStore;
using Tessivo::RecoverablePage;
using Tessivo::RecoverableSession;
using Access = Tessivo::MainWindowTestAccess;

// Red, green and blue are equal, so qGray of any pixel gives back exactly the tone passed in.
QImage toned(int width, int height, int tone)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(QColor(tone, tone, tone));
    return image;
}

// One page of a crashed session: its manifest entry and the files it left.
struct LeftPage {
    RecoverablePage entry;
    std::optional<QImage> state;     // grey plane of the state file
    std::optional<QImage> pristine;  // the scan as it came in
};

// A session folder as a crashed run leaves it, in the temporary swap root: the pages'
// files, an undo snapshot, and a manifest with no live owner saved at `savedAtUtc`.
QString writeCrashedSession(const std::string& label, const QList<LeftPage>& left,
                            const QDateTime& savedAtUtc, int activePageIndex = 0,
                            const QString& prefix = QStringLiteral("Doc"))
{
    const QString folder =
        QString::fromStdString(TessivoTest::make_temp_dir("TessivoSwap_" + label).string());
    {
        // The store writes into a session folder of its own, and the files are copied to the
        // crashed folder before the block ends and the store is destroyed.
        PageSwapStore writer;
        QList<RecoverablePage> entries;
        for (const LeftPage& page : left) {
            const qint64 id = page.entry.swapId;
            // A page may have a state file, a scan, both or neither; which of them exist decides
            // how recovery can bring it back.
            if (page.state) {
                // Widened to size_t before multiplying. A 64 by 48 page needs 3072 bytes in each
                // of the two planes saved beside the grey one.
                const auto n = static_cast<size_t>(page.state->width()) * page.state->height();
                EXPECT_TRUE(writer.savePageState(id, *page.state, std::vector<uint8_t>(n, 200),
                                                 std::vector<uint8_t>(n, 255)));
            }
            if (page.pristine) {
                EXPECT_TRUE(Tessivo::writeRawGray(writer.pristinePath(id), *page.pristine));
            }
            // Every page gets one undo file, named by id and step, such as undo_3_1.tqraw for page
            // 3, so that a test can see whether recovery clears it.
            EXPECT_TRUE(Tessivo::writeRawGray(writer.undoPath(id, 1), toned(8, 8, 0)));
            entries.append(page.entry);
        }
        EXPECT_TRUE(writer.writeRecoveryManifest(entries, prefix, activePageIndex));
        const QDir from(writer.sessionFolder());
        // QFile::copy refuses to overwrite, so a file already in the target folder would fail the
        // expectation instead of being replaced.
        for (const QString& name : from.entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(from.filePath(name), QDir(folder).filePath(name)));
    }
    QFile manifest(QDir(folder).filePath(QStringLiteral("recovery_session.json")));
    EXPECT_TRUE(manifest.open(QIODevice::ReadWrite));
    QJsonObject root = QJsonDocument::fromJson(manifest.readAll()).object();
    // The writer put this test's own process in the manifest. Process id 0 stands for no live
    // owner, so the session counts as left behind.
    root.insert(QStringLiteral("pid"), 0);
    // ISODate keeps whole seconds only, so a time compared with the saved one must have no
    // milliseconds.
    root.insert(QStringLiteral("savedAtUtc"), savedAtUtc.toString(Qt::ISODate));
    // Emptied before writing, so that no end of the old JSON remains behind the new. The file is
    // closed when the function returns, before a caller reads it.
    manifest.resize(0);
    manifest.write(QJsonDocument(root).toJson());
    return folder;
}

// Fills in identity and size only; tests set the style, redaction and turn fields they need on the
// returned entry.
RecoverablePage entryOf(qint64 swapId, const QString& name, int width, int height)
{
    RecoverablePage entry;
    entry.swapId = swapId;
    entry.sourceName = name;
    // Takes what precedes the first dot: "saved.png" gives "saved", and a name without a dot is
    // kept whole.
    entry.sourceStem = name.section(QLatin1Char('.'), 0, 0);
    entry.pageWidth = width;
    entry.pageHeight = height;
    return entry;
}

// Holds one window with an empty batch. Tests that need several windows, or a new one for each
// row, create their own beside it.
class CrashRecovery : public TessivoTest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        window = std::make_unique<DesktopWindow>();
    }
    QList<BatchPage>& records() { return TessivoTest::pageRecords(Access::batch(*window)); }
    PageSwapStore& store() { return Access::batch(*window).swapStore(); }
    QString message() { return window->statusBar()->currentMessage(); }

    std::unique_ptr<DesktopWindow> window;
};

// Puts three pages in different save states into one batch, runs a checkpoint, and compares both
// the state files and the manifest entries with the records.
TEST_F(CrashRecovery, AutosaveWritesChangedPagesAndTheManifestOfTheWholeBatch)
{
    // Pages already saved or evicted have their state file (tone 33) from earlier; only the
    // changed page in memory (tone 90) is written again.
    struct Row {
        const char* name;
        bool resident;
        bool dirty;
        int storedTone;
    };
    const Row rows[] = {
        {"changed page in memory", true, true, 90},
        {"page already saved", true, false, 33},
        {"evicted page", false, false, 33},
    };
    for (const Row& row : rows) {
        BatchPage page;
        // Takes the next free id from the store itself, so the state files written here belong to
        // the ids the batch will use.
        page.swapId = ++store().lastSwapId;
        page.sourceName = QString::fromLatin1(row.name);
        page.resident = row.resident;
        page.dirty = row.dirty;
        // The stored tone 33 differs from the 90 in memory. The page already saved must still read
        // 33 afterwards; 90 would mean that it was written again without need.
        if (!row.dirty) {
            ASSERT_TRUE(store().savePageState(page.swapId, toned(32, 24, 33),
                                              std::vector<uint8_t>(32 * 24, 33),
                                              std::vector<uint8_t>(32 * 24, 255)));
        }
        // An evicted page carries no pixels in memory, so a checkpoint that tried to save it would
        // have nothing right to write.
        if (row.resident) {
            page.original = toned(32, 24, 90);
            page.scanOutput.map.assign(32 * 24, 90);
            page.bitonal.assign(32 * 24, 255);
            page.bitonalImage = toned(32, 24, 255);
        }
        page.pageWidth = 32;
        page.pageHeight = 24;
        page.styleIndex = 2;
        page.currentThreshold = 141;
        page.dpi = 240;
        page.splitBefore = true;
        page.customDocName = QStringLiteral("Lease");
        page.redactionRects = {QRect(3, 4, 5, 6)};
        records().append(page);
    }
    Access::batch(*window).setSplitPrefix(QStringLiteral("Case"));
    Access::batch(*window).setCurrentIndex(2);

    // The checkpoint hands its writing to another thread; finishCheckpoint must come before the
    // files are read back.
    Access::batch(*window).checkpoint();
    Access::batch(*window).finishCheckpoint();
    RecoverableSession session;
    ASSERT_TRUE(PageSwapStore::readRecoveryManifest(store().sessionFolder(), session));
    EXPECT_EQ(session.splitDocPrefix, QStringLiteral("Case"));
    EXPECT_EQ(session.activePageIndex, 2);
    ASSERT_EQ(session.pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].name);
        // The changed page is marked saved once its state is written, so the next checkpoint can
        // skip it.
        EXPECT_FALSE(records()[i].dirty);
        Tessivo::SwapPageState state;
        ASSERT_TRUE(store().loadPageState(records()[i].swapId, state));
        EXPECT_EQ(qGray(state.gray.pixel(0, 0)), rows[i].storedTone);

        const RecoverablePage& entry = session.pages[i];
        EXPECT_EQ(entry.swapId, records()[i].swapId);
        EXPECT_EQ(entry.sourceName, QString::fromLatin1(rows[i].name));
        // Size and settings go into the manifest for the evicted page too, although its pixels
        // were not loaded.
        EXPECT_EQ(QSize(entry.pageWidth, entry.pageHeight), QSize(32, 24));
        EXPECT_EQ(entry.styleIndex, 2);
        EXPECT_EQ(entry.currentThreshold, 141);
        EXPECT_EQ(entry.dpi, 240);
        EXPECT_TRUE(entry.splitBefore);
        EXPECT_EQ(entry.customDocName, QStringLiteral("Lease"));
        EXPECT_EQ(entry.redactionRects, QList<QRect>{QRect(3, 4, 5, 6)});
    }

    // Every change restarts the 650 ms timer; the manifest follows the batch when it fires.
    QTimer* timer = &Access::batch(*window).autosaveTimer();
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 650);
    // The records are cleared behind the window's back; the caption refresh is what tells it of a
    // change and starts the timer.
    records().clear();
    Access::refreshThumbnailCaptions(*window);
    QSignalSpy fired(timer, &QTimer::timeout);
    // Waiting runs the event loop that delivers the timeout. The 30 seconds are only an upper
    // limit for a slow machine; the wait ends as soon as the timer fires.
    ASSERT_TRUE(fired.wait(30000));
    EXPECT_FALSE(QFile::exists(store().manifestPath())) << "an empty batch keeps its manifest";
}

// Restores one session in which each page is in a different condition: saved state, scan only, no
// files at all, and a scan that no longer fits its entry.
TEST_F(CrashRecovery, RestoresPagesFromStateOrScanAndNamesRedactedPagesLeftOut)
{
    // State tone 60 and scan tone 200 differ, so the restored pixel tells which file was used. The
    // state must win when both exist.
    LeftPage saved{entryOf(3, QStringLiteral("saved.png"), 64, 48), toned(64, 48, 60),
                   toned(64, 48, 200)};
    saved.entry.styleIndex = 2;
    saved.entry.strokeIndex = 1;
    saved.entry.currentThreshold = 140;
    saved.entry.dpi = 200;
    saved.entry.customDocName = QStringLiteral("Lease");
    saved.entry.redactionRects = {QRect(2, 2, 4, 4)};
    // Never autosaved after intake: comes back from its scan, redactions burnt in.
    LeftPage unsaved{entryOf(5, QStringLiteral("unsaved.png"), 64, 48), std::nullopt,
                     toned(64, 48, 200)};
    // Covers x 10 to 15 and y 8 to 12. The pixel checks below use (12, 10) inside it and (40, 30)
    // outside it.
    unsaved.entry.redactionRects = {QRect(10, 8, 6, 5)};
    unsaved.entry.despeckleIndex = 2;
    // Its recorded size does not fit the scan: the redaction would miss what it covers.
    LeftPage rotated{entryOf(7, QStringLiteral("rotated.png"), 48, 64), std::nullopt,
                     toned(64, 48, 200)};
    rotated.entry.redactionRects = {QRect(1, 1, 9, 9)};
    const QString folder =
        writeCrashedSession("restore", {saved, unsaved, rotated}, QDateTime::currentDateTimeUtc(),
                            0, QStringLiteral("Case"));

    RecoverableSession session;
    ASSERT_TRUE(PageSwapStore::readRecoveryManifest(folder, session));
    // A page whose files are all gone is left out; the pages after it move up.
    session.pages.insert(1, entryOf(4, QStringLiteral("gone.png"), 64, 48));
    // Far beyond the last page. It must be brought back to the last restored one, index 1 of two
    // pages.
    session.activePageIndex = 40;
    ASSERT_TRUE(Access::restoreRecoveredSession(*window, session));

    ASSERT_EQ(records().size(), 2);
    // The window goes on working in the crashed session's folder instead of copying the files to
    // its own.
    EXPECT_EQ(store().sessionFolder(), folder);
    // Ids given out later must lie above the highest in the session, 7, even though that page was
    // left out; a reused id would share file names with the old page.
    EXPECT_GT(store().lastSwapId, 7);
    // The undo steps of the crashed run do not outlive the restore.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("undo_3_1.tqraw"))));
    EXPECT_EQ(Access::batch(*window).splitPrefix(), QStringLiteral("Case"));
    EXPECT_EQ(Access::batch(*window).currentIndex(), 1);
    EXPECT_EQ(TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window)->count(), 2);
    EXPECT_EQ(TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window)->currentRow(), 1);

    const BatchPage& fromState = records()[0];
    EXPECT_EQ(fromState.swapId, 3);
    EXPECT_EQ(fromState.styleIndex, 2);
    EXPECT_EQ(fromState.strokeIndex, 1);
    EXPECT_EQ(fromState.currentThreshold, 140);
    EXPECT_EQ(fromState.dpi, 200);
    EXPECT_EQ(fromState.customDocName, QStringLiteral("Lease"));
    EXPECT_EQ(fromState.redactionRects, QList<QRect>{QRect(2, 2, 4, 4)});
    // Pixels may not be in memory after the restore, so the page is loaded before they are read.
    ASSERT_TRUE(Access::batch(*window).ensureResident(0));
    EXPECT_EQ(qGray(records()[0].original.pixel(30, 30)), 60) << "the scan replaced the state";

    {
        ASSERT_TRUE(Access::batch(*window).ensureResident(1));
        const BatchPage& page = records()[1];
        EXPECT_EQ(page.original.size(), QSize(64, 48));
        // One byte a pixel: 64 times 48 is 3072, so the 1-bit plane covers the whole page and can
        // be indexed by row and column.
        EXPECT_EQ(page.bitonal.size(), size_t{64 * 48});
        EXPECT_EQ(page.bitonalImage.size(), QSize(64, 48));
        const Tessivo::PageThumbnails& thumbnails = Access::batch(*window).thumbnails();
        EXPECT_FALSE(thumbnails.original(page.swapId).isNull());
        EXPECT_FALSE(thumbnails.bitonal(page.swapId).isNull());
    }
    const BatchPage& rebuilt = records()[1];
    EXPECT_EQ(rebuilt.swapId, 5);
    EXPECT_EQ(rebuilt.despeckleIndex, 2);
    EXPECT_EQ(rebuilt.redactionRects, QList<QRect>{QRect(10, 8, 6, 5)});
    // The redaction is burnt into the grey image as well as the 1-bit plane, where the same pixel
    // is at 10 * 64 + 12 = 652.
    EXPECT_EQ(qGray(rebuilt.original.pixel(12, 10)), 0);
    EXPECT_EQ(rebuilt.bitonal[10 * 64 + 12], 0);
    EXPECT_EQ(qGray(rebuilt.original.pixel(40, 30)), 200);
    // The entry set only the rectangles, not this flag, so a page rebuilt with redactions must be
    // marked by the restore.
    EXPECT_TRUE(rebuilt.hasBeenRedacted);

    // "Page 4" is the place in the session, counted from 1 and including the page whose files are
    // gone; it is neither the swapId, 7, nor a place in the restored batch.
    EXPECT_EQ(message(),
              QStringLiteral("Recovered 2-page batch from interrupted session. Left out "
                             "redacted page 4 (rotated.png): its saved state is lost and its "
                             "scan would show what was redacted."));
    // The recovery's checkpoint writes on another thread.
    Access::batch(*window).finishCheckpoint();
    RecoverableSession written;
    // Reads the folder again: a second crash right after the recovery must find the two rebuilt
    // pages, not the old list.
    ASSERT_TRUE(PageSwapStore::readRecoveryManifest(folder, written));
    EXPECT_EQ(written.pages.size(), 2) << "the adopted folder holds the rebuilt batch";
    EXPECT_EQ(written.activePageIndex, 1);
    EXPECT_TRUE(written.pages[1].hasBeenRedacted);
}

// Pages without a usable state file come back from their scan. The scan lies as it came
// in (tone 200, a value of tone 30 at kValue); each page was turned or reshaped before its
// redaction was drawn where the value then lay. A page that is its scan turned is rebuilt
// turned, the value covered; a redacted page that is not comes back nowhere.
TEST_F(CrashRecovery, RedactedPagesComeBackFromTheirScanTurnedAsTheyWereOrNotAtAll)
{
    // Covers x 4 to 15 and y 6 to 13, which is 96 pixels.
    const QRect kValue(4, 6, 12, 8);
    QImage scan = toned(64, 48, 200);
    // Written row by row through scanLine, because QImage may pad its rows and the bytes of two
    // rows need not be adjacent.
    for (int y = kValue.top(); y <= kValue.bottom(); ++y)
        std::fill_n(scan.scanLine(y) + kValue.left(), kValue.width(), uchar{30});
    struct Row {
        const char* name;
        // Clockwise quarter turns from scan to page; -1 marks a page that is not simply its scan
        // turned. One turn takes (x, y) to (47 - y, x), so the value at x 4 to 15, y 6 to 13 lands
        // at x 34 to 41, y 4 to 15: QRect(34, 4, 8, 12).
        int scanTurns;
        QSize page;
        QList<QRect> redactions;  // where the value lies on the page
        // Kept apart from the rectangles because a crop can remove them. "Redaction cropped away"
        // has none left, yet its scan still shows the value, so the flag alone must keep it out.
        bool redacted;
        bool restored;
    };
    // The straightened page has the same size as its scan, so comparing sizes would not reveal
    // that its redaction no longer fits; only the -1 does. The same -1 does no harm on a page that
    // was never redacted.
    const Row rows[] = {
        {"quarter turn", 1, {48, 64}, {QRect(34, 4, 8, 12)}, true, true},
        {"half turn", 2, {64, 48}, {QRect(48, 34, 12, 8)}, true, true},
        {"turned left", 3, {48, 64}, {QRect(6, 48, 8, 12)}, true, true},
        {"straightened", -1, {64, 48}, {QRect(5, 8, 12, 8)}, true, false},
        {"redaction cropped away", -1, {40, 30}, {}, true, false},
        {"never redacted, straightened", -1, {64, 48}, {}, false, true},
    };
    QList<LeftPage> left;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        // There is no state file, which forces each page back to its scan.
        LeftPage page{entryOf(i + 1, QString::fromLatin1(rows[i].name), rows[i].page.width(),
                              rows[i].page.height()),
                      std::nullopt, scan};
        page.entry.scanTurns = rows[i].scanTurns;
        page.entry.redactionRects = rows[i].redactions;
        page.entry.hasBeenRedacted = rows[i].redacted;
        left.append(page);
    }
    const QString folder = writeCrashedSession("turned", left, QDateTime::currentDateTimeUtc());
    RecoverableSession session;
    ASSERT_TRUE(PageSwapStore::readRecoveryManifest(folder, session));
    ASSERT_TRUE(Access::restoreRecoveredSession(*window, session));

    QStringList restored;
    for (int row = 0; row < records().size(); ++row) {
        // Loads the pixels, which the counting below reads from the page's original.
        ASSERT_TRUE(Access::batch(*window).ensureResident(row));
        const BatchPage& page = records()[row];
        restored.append(page.sourceName);
        // Counts what is left of the value by its tone, 30, over the page's width only, leaving
        // out any padding at the end of a row.
        int valuePixels = 0;
        for (int y = 0; y < page.original.height(); ++y)
            valuePixels +=
                int(std::count(page.original.constScanLine(y),
                               page.original.constScanLine(y) + page.original.width(), uchar{30}));
        // Nothing was hidden on this page, so it returns as the plain scan: 64 by 48, no turns,
        // and all 96 value pixels visible.
        if (page.sourceName.startsWith(u"never")) {
            EXPECT_EQ(page.original.size(), QSize(64, 48));
            EXPECT_EQ(page.scanTurns, 0);
            EXPECT_EQ(valuePixels, kValue.width() * kValue.height());
            continue;
        }
        SCOPED_TRACE(page.sourceName.toStdString());
        EXPECT_EQ(page.original.size(), QSize(page.pageWidth, page.pageHeight));
        // Zero over the whole page, not just inside the rectangles. A redaction turned the wrong
        // way would leave value pixels elsewhere.
        EXPECT_EQ(valuePixels, 0) << "the value shows";
        for (const QRect& rect : page.redactionRects)
            EXPECT_EQ(qGray(page.original.pixel(rect.center())), 0);
    }
    QStringList expected;
    for (const Row& row : rows)
        if (row.restored) expected.append(QString::fromLatin1(row.name));
    // Compares names in order, so a page wrongly restored, missing or moved shows up at once.
    EXPECT_EQ(restored, expected);
    // Four pages return: the three turned ones and the one never redacted. With two left out, the
    // sentence changes to the plural and lists both by their place in the session.
    EXPECT_EQ(message(),
              QStringLiteral("Recovered 4-page batch from interrupted session. Left out redacted "
                             "page 4 (straightened), page 5 (redaction cropped away): their saved "
                             "state is lost and their scan would show what was redacted."));
}

// Covers two refusals, a session with no page that can be rebuilt and a session still in use. In
// both the window must keep its batch as it was.
TEST_F(CrashRecovery, ChangesNothingWhenNoPageCanBeRebuiltOrTheSessionCannotBeAdopted)
{
    const QString folder = writeCrashedSession(
        "empty", {{entryOf(2, QStringLiteral("a.png"), 64, 48), std::nullopt, toned(64, 48, 9)}},
        QDateTime::currentDateTimeUtc());
    RecoverableSession session;
    ASSERT_TRUE(PageSwapStore::readRecoveryManifest(folder, session));
    // The folder is real and readable, but the only page now listed, id 8, has no file in it.
    session.pages = {entryOf(8, QStringLiteral("b.png"), 64, 48)};
    window->statusBar()->clearMessage();  // the active job profile's, from the start
    EXPECT_FALSE(Access::restoreRecoveredSession(*window, session));
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(message().isEmpty());

    // The session of a running window is locked by it.
    DesktopWindow running;
    // Saved by a checkpoint of a window that is still open, so the manifest is valid and only the
    // lock stands in the way.
    BatchPage page;
    page.swapId = 1;
    page.original = toned(64, 48, 100);
    TessivoTest::pageRecords(Access::batch(running)).append(page);
    Access::batch(running).checkpoint();
    Access::batch(running).finishCheckpoint();
    ASSERT_TRUE(PageSwapStore::readRecoveryManifest(
        Access::batch(running).swapStore().sessionFolder(), session));
    DesktopWindow other;
    // The other window holds id 6 and the running one id 1, so the last check shows whose page is
    // in the batch after the refusal.
    page.swapId = 6;
    TessivoTest::pageRecords(Access::batch(other)).append(page);
    // Remembered before the attempt: a refused restore must not leave the window working in the
    // other's folder.
    const QString ownFolder = Access::batch(other).swapStore().sessionFolder();
    EXPECT_FALSE(Access::restoreRecoveredSession(other, session));
    EXPECT_EQ(Access::batch(other).swapStore().sessionFolder(), ownFolder);
    ASSERT_EQ(Access::batch(other).size(), 1);
    EXPECT_EQ(TessivoTest::pageRecords(Access::batch(other))[0].swapId, 6);
}

// Two crashed sessions: the newer is offered; resuming restores it and deletes the older,
// discarding deletes both, closing the box keeps both. A batch in use is never replaced.
TEST_F(CrashRecovery, OffersTheNewestSessionAndDeletesAsTheUserChooses)
{
    // One row for each answer the user can give, and one where the question must not come up at
    // all.
    struct Row {
        const char* name;
        QString answer;  // "-" closes the box; empty: no question expected
        bool pagesInBatch;
        int restoredPages;
        bool olderKept;
        bool newerKept;
    };
    const Row rows[] = {
        {"resume", QStringLiteral("Resume Batch (3 Pages)"), false, 3, false, true},
        {"discard", QStringLiteral("Discard"), false, 0, false, false},
        {"box closed", QStringLiteral("-"), false, 0, true, true},
        {"batch already holds pages", {}, true, 1, true, true},
    };
    // A fixed time in whole seconds, so it passes through the manifest unchanged and can be
    // compared with the text of the question.
    const QDateTime newerTime(QDate(2026, 3, 4), QTime(10, 20, 30), Qt::UTC);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Two pages of tone 50, saved an hour before the newer session. The page count and the
        // names, o1 against n1, tell which session was offered.
        const QString older = writeCrashedSession(
            std::string("older_") + row.name,
            {{entryOf(1, QStringLiteral("o1.png"), 64, 48), toned(64, 48, 50), std::nullopt},
             {entryOf(2, QStringLiteral("o2.png"), 64, 48), toned(64, 48, 50), std::nullopt}},
            newerTime.addSecs(-3600));
        const QString newer = writeCrashedSession(
            std::string("newer_") + row.name,
            {{entryOf(1, QStringLiteral("n1.png"), 64, 48), toned(64, 48, 70), std::nullopt},
             {entryOf(2, QStringLiteral("n2.png"), 64, 48), toned(64, 48, 70), std::nullopt},
             {entryOf(3, QStringLiteral("n3.png"), 64, 48), toned(64, 48, 70), std::nullopt}},
            newerTime);

        // Each row needs its own window, since a restored batch would keep the next row from being
        // asked.
        DesktopWindow fresh;
        if (row.pagesInBatch) {
            BatchPage page;
            page.swapId = 1;
            TessivoTest::pageRecords(Access::batch(fresh)).append(page);
        }
        // The list of questions grows over the rows, so only the difference belongs to this one.
        const qsizetype askedBefore = prompts.asked().size();
        // The reply is set up before the offer, which asks its question during the call.
        if (row.answer == QLatin1String("-"))
            prompts.dismiss();
        else if (!row.answer.isEmpty())
            prompts.answer(row.answer);

        fresh.offerCrashRecovery();
        EXPECT_EQ(prompts.asked().size() - askedBefore, row.answer.isEmpty() ? 0 : 1);
        EXPECT_EQ(Access::batch(fresh).size(), row.restoredPages);
        // The first name shows that the three pages are those of the newer session.
        if (row.restoredPages == 3) {
            EXPECT_EQ(TessivoTest::pageRecords(Access::batch(fresh))[0].sourceName,
                      QStringLiteral("n1.png"));
        }
        EXPECT_EQ(QDir(older).exists(), row.olderKept);
        EXPECT_EQ(QDir(newer).exists(), row.newerKept);
        // A kept folder would be found by the next row's offer, so it is removed here. After a
        // resume the newer folder is the one the window now works in, and it is left alone.
        if (row.newerKept && row.restoredPages == 0) QDir(newer).removeRecursively();
        if (row.olderKept) QDir(older).removeRecursively();
    }

    ASSERT_FALSE(prompts.asked().isEmpty());
    // The first question is the resume row's. Its text must name 3 pages, the size of the newer
    // session, and not the 2 of the older.
    const Tessivo::MessagePrompt& question = prompts.asked().constFirst();
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.title, QStringLiteral("Crash-Safe Batch Auto-Recovery"));
    EXPECT_EQ(question.text, QStringLiteral("<b>Resume Unsaved Document Batch?</b>"));
    // The time is saved in UTC but shown in the user's local time, so the expected text is
    // converted in the same way and holds in any time zone.
    EXPECT_EQ(question.informativeText,
              QStringLiteral("Tessivo found an interrupted <b>3-page</b> batch saved at %1.\n\n"
                             "Would you like to restore all pages and settings instantly, or "
                             "discard the temporary swap files?")
                  .arg(newerTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    ASSERT_EQ(question.buttons.size(), 2);
    // The resume button's label is not compared here; the first row has already picked it by its
    // full text.
    EXPECT_EQ(question.buttons[0].role, QMessageBox::AcceptRole);
    EXPECT_EQ(question.buttons[1].text, QStringLiteral("Discard"));
    EXPECT_EQ(question.buttons[1].role, QMessageBox::DestructiveRole);
    // Button 0 is the one that resumes, so pressing Enter keeps the user's pages instead of
    // deleting them.
    EXPECT_EQ(question.defaultButton, 0);
}

}  // namespace
