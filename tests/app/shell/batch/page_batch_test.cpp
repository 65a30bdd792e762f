/*
 * Exercises a PageBatch together with the session folder of its PageSwapStore: which pages keep
 * their pixels in memory, what is written to disk, and what can be read back from it. The fixture
 * gives each test a fresh batch, fills it with small uniform pages and reaches straight into the
 * batch's page records to set up or inspect a state. Pixels go from a record to a state file on
 * eviction or checkpoint and return through ensureResident, while undo steps and scans have files
 * of their own under the page's swap id. The order of accesses matters throughout, since it
 * decides which page is evicted next. Checkpoint tests must run the event loop, by waiting on a
 * signal, before the results of a write appear in the records.
 */
#include "app/shell/batch/page_batch.h"
#include "app/shell/batch/page_step_files.h"

#include "app/shell/batch/split_document_names.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/crashed_session_copy.h"
#include "tests/support/desktop/resident_page.h"
#include "tests/support/desktop/swap_file_opens.h"
#include "tests/support/gui_application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSignalSpy>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Tessivo::BatchPage;
using Tessivo::PageBatch;
using Tessivo::PageSwapStore;
using TessivoTest::crashedCopyOf;
using TessivoTest::residentPage;

// Fixture that owns one batch per test. Tests edit the page records directly, which sends no
// signals and sets no unsaved mark, so a test that needs those calls the batch's own methods.
class BatchModel : public testing::Test {
protected:
    void SetUp() override
    {
        // Thumbnails are QPixmaps, which need a QGuiApplication, so it has to exist before the
        // batch does.
        TessivoTest::ensure_gui_application();
        batch = std::make_unique<PageBatch>();
    }

    // `count` resident pages of 16 x 12 pixels, page i in tone 10 * i.
    void addPages(int count)
    {
        // The tone also settles the 1-bit plane: page 5 has tone 50, which is below 128 and so
        // black, while page 13 has tone 130. The value has to fit a byte, so counts above 26 would
        // wrap.
        for (int i = 0; i < count; ++i)
            batch->appendPage(residentPage(store(), 16, 12, static_cast<uint8_t>(10 * i)));
    }
    // Accesses the pages in this order, so that the first listed is the least recent.
    void touch(std::initializer_list<int> order)
    {
        // A fatal assertion leaves only this helper, so the calling test goes on after a failed
        // load. Each access may also evict another page once twelve are in memory.
        for (const int i : order) ASSERT_TRUE(batch->ensureResident(i));
    }
    // Rows, in ascending order, of the pages flagged resident. The flag is read rather than the
    // images, so tests that care about memory check the images as well.
    QList<int> residentRows()
    {
        QList<int> rows;
        for (int i = 0; i < records().size(); ++i)
            if (records()[i].resident) rows.append(i);
        return rows;
    }
    // A reference into the batch's own list: adding, moving or removing pages can make a BatchPage
    // reference taken from it dangle.
    QList<BatchPage>& records() { return TessivoTest::pageRecords(*batch); }
    PageSwapStore& store() { return batch->swapStore(); }

    // Held by pointer so that a test can destroy or replace the batch halfway, as the last test
    // does.
    std::unique_ptr<PageBatch> batch;
};

TEST_F(BatchModel, EvictsTheLeastRecentlyUsedPagesAndReloadsThemOnAccess)
{
    // Appending evicts nothing by itself, so all 13 pages are in memory until evictResident is
    // called.
    addPages(13);
    touch({5, 0, 9, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12});
    // Page 0 is the second least recent, so making it current shows that the current page is
    // passed over: without that rule it would be the next to go after page 5.
    batch->setCurrentIndex(0);

    // 13 resident: one goes, the least recent that is neither kept nor current.
    batch->evictResident(12);
    QList<int> expected = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(residentRows(), expected);
    const BatchPage& evicted = records()[5];
    EXPECT_FALSE(evicted.dirty);
    EXPECT_TRUE(evicted.original.isNull());
    EXPECT_TRUE(evicted.bitonalImage.isNull());
    // Capacity and not size is checked, because a vector that was merely cleared would still hold
    // its memory.
    EXPECT_EQ(evicted.scanOutput.map.capacity(), 0u);
    EXPECT_EQ(evicted.bitonal.capacity(), 0u);
    EXPECT_EQ(evicted.pageWidth, 16);  // what is not image stays
    // The page was never on disk before, so the eviction had to write the state file; without it
    // the pixels would be lost.
    EXPECT_TRUE(store().hasState(evicted.swapId));

    // Accessing page 5 brings its pixels back and pushes out page 9, now the least recent.
    ASSERT_TRUE(batch->ensureResident(5));
    // Page 0 has not been accessed since page 9 was, and is older still, but it is current and
    // stays. Page 9 is the oldest one left that may go.
    expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};
    EXPECT_EQ(residentRows(), expected);
    const BatchPage& back = records()[5];
    // What was just read equals the state file, so the page counts as clean and can be dropped
    // later without a write.
    EXPECT_FALSE(back.dirty);
    ASSERT_EQ(back.original.size(), QSize(16, 12));
    EXPECT_EQ(back.original.pixelColor(3, 4).red(), 50);
    // Page 5 has tone 10 * 5 = 50 in the original and in the map; below 128 its 1-bit plane is 0
    // throughout.
    EXPECT_EQ(back.scanOutput.map, std::vector<uint8_t>(16 * 12, 50));
    EXPECT_EQ(back.bitonal, std::vector<uint8_t>(16 * 12, 0));
    EXPECT_EQ(back.bitonalImage.pixelColor(0, 0).red(), 0);
    EXPECT_EQ(back.scanOutput.width, 16);
    EXPECT_EQ(back.scanOutput.height, 12);
    EXPECT_EQ(back.scanOutput.tLight, 90);
    EXPECT_EQ(back.scanOutput.tMedium, 120);
    EXPECT_EQ(back.scanOutput.tDark, 150);
}

TEST_F(BatchModel, FortyPagesKeepTwelveInMemoryAndComeBackByteIdentical)
{
    // Pixels that differ per pixel and per page, with a map and a 1-bit plane unlike the
    // original, so that a reload mixing rows, planes or pages shows.
    const int width = 23;
    const int height = 17;
    // The sum wraps at 256 by the cast. Page 1 at x 2, y 3 gives 14 + 39 + 29 = 82 in the
    // original, 183 in the map with salt 101, and 139 with salt 57, which becomes 255 in the 1-bit
    // plane.
    auto pixel = [](int page, int x, int y, int salt) {
        return static_cast<uint8_t>(x * 7 + y * 13 + page * 29 + salt);
    };
    QList<BatchPage> expected;
    // Counts pages that hold any pixel memory at all, whatever their resident flag says, so a page
    // evicted only in part still counts.
    auto imagesInMemory = [this] {
        int count = 0;
        for (const BatchPage& page : records()) {
            const bool any = !page.original.isNull() || !page.bitonalImage.isNull() ||
                             page.scanOutput.map.capacity() > 0 || page.bitonal.capacity() > 0;
            count += any ? 1 : 0;
        }
        return count;
    };

    // Pages arrive one at a time, each current when added, as intake leaves them.
    for (int i = 0; i < 40; ++i) {
        BatchPage page = residentPage(store(), width, height, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The vectors are packed without gaps, while QImage pads its rows to four bytes:
                // at width 23 row 1 starts at offset 23 in the vector but 24 in the image. Hence
                // the index here and scanLine for the images.
                const auto at = static_cast<size_t>(y) * width + x;
                page.original.scanLine(y)[x] = pixel(i, x, y, 0);
                page.scanOutput.map[at] = pixel(i, x, y, 101);
                page.bitonal[at] = pixel(i, x, y, 57) < 128 ? 0 : 255;
                page.bitonalImage.scanLine(y)[x] = page.bitonal[at];
            }
        }
        // Copied before the move empties the page. QImage shares its pixels, so the copy keeps
        // them alive after the batch has dropped its own share, and imagesInMemory does not see it
        // because it looks at the batch's records only.
        expected.append(page);
        batch->appendPage(std::move(page));
        batch->setCurrentIndex(i);
        // The page just added is named as the one to keep, and the limit must hold after each
        // addition, not just at the end.
        batch->evictResident(i);
        ASSERT_LE(imagesInMemory(), 12) << "after adding page " << i;
    }
    EXPECT_EQ(residentRows().size(), 12);

    // Browsing in a scattered order reloads every page, several more than once.
    for (int step = 0; step < 80; ++step) {
        // 17 and 40 have no common factor, so 80 steps visit each page exactly twice, in the order
        // 0, 17, 34, 11 and so on. Between two visits to a page lie 39 others, far more than the
        // twelve kept, so the second visit has to read from disk.
        const int i = (step * 17) % 40;
        batch->setCurrentIndex(i);
        ASSERT_TRUE(batch->ensureResident(i)) << "page " << i;
        ASSERT_LE(imagesInMemory(), 12) << "after showing page " << i;
        const BatchPage& back = records()[i];
        // Checked first, since a reload in another pixel format would make the comparisons below
        // fail for a reason that is hard to see.
        ASSERT_EQ(back.original.format(), QImage::Format_Grayscale8) << "page " << i;
        EXPECT_EQ(back.original, expected[i].original) << "page " << i;
        EXPECT_EQ(back.bitonalImage, expected[i].bitonalImage) << "page " << i;
        EXPECT_EQ(back.scanOutput.map, expected[i].scanOutput.map) << "page " << i;
        EXPECT_EQ(back.bitonal, expected[i].bitonal) << "page " << i;
    }
}

TEST_F(BatchModel, ACleanPageWithAStateFileIsDroppedWithoutAWrite)
{
    addPages(13);
    // Page 1 is the oldest and page 0, the next, is current by default, so page 1 is the one
    // evicted.
    touch({1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    batch->evictResident(12);
    ASSERT_FALSE(records()[1].resident);
    touch({1});  // page 1 comes back clean

    // Replace page 1's state file behind the batch's back: a write would overwrite it.
    const BatchPage other = residentPage(store(), 16, 12, 200);
    // The planted state has tone 200 where page 1 has 10, filed under page 1's swap id. The record
    // in memory still shows tone 10.
    ASSERT_TRUE(store().savePageState(records()[1].swapId, other.original, other.scanOutput.map,
                                      other.bitonal));
    // Each access reloads a page and pushes out the least recent one, in the end page 1.
    touch({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Reloading page 2 pushes out 3, reloading 3 pushes out 4, and so on up to 11 pushing out 12;
    // at that point page 1 is the oldest that is not current, and reloading 12 pushes it out.
    ASSERT_FALSE(records()[1].resident);
    touch({1});
    // Tone 200 proves that the planted file was still there. Had the clean page been written on
    // its way out, 10 would come back.
    EXPECT_EQ(records()[1].original.pixelColor(0, 0).red(), 200);
}

TEST_F(BatchModel, APageWhoseWriteFailsStaysInMemoryAndTheNextGoes)
{
    addPages(13);
    // Page 3 is first in line to go and page 4 second, so the test can tell which one takes over.
    touch({3, 4, 0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12});
    // A folder where the state file would be makes every write of page 3 fail.
    ASSERT_TRUE(QDir().mkpath(store().statePath(records()[3].swapId)));

    batch->evictResident(12);
    // The images in memory are the only copy of a page that could not be written, so it must keep
    // them; the limit is still met by evicting the next candidate.
    EXPECT_TRUE(records()[3].resident);
    EXPECT_FALSE(records()[3].original.isNull());
    EXPECT_FALSE(records()[4].resident);
    EXPECT_EQ(residentRows().size(), 12);
}

TEST_F(BatchModel, TwelvePagesNeverTouchTheDisk)
{
    addPages(12);
    // -1 names no row, so no page is kept specially. Twelve pages are exactly the limit, and thus
    // nothing is evicted and no state file appears.
    batch->evictResident(-1);
    EXPECT_EQ(residentRows().size(), 12);
    for (const BatchPage& page : records()) EXPECT_FALSE(store().hasState(page.swapId));
}

TEST_F(BatchModel, AnEvictedPageThatCannotBeLoadedStaysEvicted)
{
    // Each row spoils page 7's state file in one way after the page has been evicted.
    struct Row {
        const char* name;
        bool removeStateFile;
        bool stateWithoutMap;
    };
    const Row rows[] = {
        {"state file missing", true, false},
        {"state file without the map", false, true},
    };
    for (const Row& row : rows) {
        // Empties the list of records directly, not through the batch's clear(). The new pages get
        // swap ids of their own, so files of the previous row do not get in the way.
        records().clear();
        addPages(13);
        // Page 7 is the least recent and therefore the one that evictResident writes out.
        touch({7, 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12});
        batch->evictResident(12);
        ASSERT_FALSE(records()[7].resident) << row.name;
        const qint64 id = records()[7].swapId;
        if (row.removeStateFile) {
            ASSERT_TRUE(QFile::remove(store().statePath(id)));
        }
        if (row.stateWithoutMap) {
            const BatchPage source = residentPage(store(), 16, 12, 70);
            // A valid original and 1-bit plane but an empty map: the load has to be refused as a
            // whole.
            ASSERT_TRUE(store().savePageState(id, source.original, {}, source.bitonal));
        }

        EXPECT_FALSE(batch->ensureResident(7)) << row.name;
        // No half-loaded page may remain: the flag stays off, and the original that could be read
        // is not kept either.
        EXPECT_FALSE(records()[7].resident) << row.name;
        EXPECT_TRUE(records()[7].original.isNull()) << row.name;
        EXPECT_TRUE(records()[7].scanOutput.map.empty()) << row.name;
        // Still twelve, so the failed load did not push out another page to make room.
        EXPECT_EQ(residentRows().size(), 12) << row.name;
    }
    // With 13 pages the valid rows are 0 to 12; a row on either side is answered with false
    // instead of being looked up.
    EXPECT_FALSE(batch->ensureResident(-1));
    EXPECT_FALSE(batch->ensureResident(13));
}

TEST_F(BatchModel, UndoKeepsTheFifteenNewestStepsOfAPage)
{
    addPages(2);
    // The reference stays valid because the test adds and removes no page after this.
    BatchPage& page = records()[1];
    page.redactionRects = {QRect(1, 2, 3, 4)};
    page.styleIndex = 2;
    page.strokeIndex = 1;
    page.despeckleIndex = 3;
    page.currentThreshold = 140;
    batch->setCurrentIndex(1);
    QSignalSpy changed(batch.get(), &PageBatch::pageChanged);

    // One more push than the stack holds: versions 1 to 16 are handed out, and the 16th push drops
    // version 1.
    for (int i = 0; i < 16; ++i) batch->pushUndoSnapshot(1);

    ASSERT_EQ(page.undoStack.size(), 15);
    EXPECT_EQ(page.undoStack.first().version, 2);
    EXPECT_EQ(page.undoStack.last().version, 16);
    // The dropped step's file goes with its entry; otherwise the session folder would grow with
    // each edit.
    EXPECT_FALSE(QFile::exists(store().undoPath(page.swapId, 1)));
    EXPECT_TRUE(QFile::exists(store().undoPath(page.swapId, 2)));
    const QImage saved = Tessivo::readRawGray(store().undoPath(page.swapId, 16));
    EXPECT_EQ(saved, page.original);
    // An entry carries the settings of the page at the time of the push, while the image is only
    // in the file, found by swap id and version.
    const Tessivo::PageUndoEntry& entry = page.undoStack.last();
    EXPECT_EQ(entry.originalSize, QSize(16, 12));
    EXPECT_EQ(entry.redactions, page.redactionRects);
    EXPECT_EQ(entry.styleIndex, 2);
    EXPECT_EQ(entry.strokeIndex, 1);
    EXPECT_EQ(entry.despeckleIndex, 3);
    EXPECT_EQ(entry.threshold, 140);
    // One signal per push, with the page's row as argument, so views can update their undo state.
    EXPECT_EQ(changed.size(), 16);
    EXPECT_EQ(changed.last().at(0).toInt(), 1);

    // Undo follows the current page, and the version counter is one for the session.
    EXPECT_TRUE(batch->currentHasUndo());
    batch->setCurrentIndex(0);
    EXPECT_FALSE(batch->currentHasUndo());
    batch->pushUndoSnapshot(0);
    EXPECT_TRUE(batch->currentHasUndo());
    EXPECT_EQ(records()[0].undoStack.first().version, 17);
}

TEST_F(BatchModel, AFailedUndoWriteTakesNoStepAndUsesUpItsVersion)
{
    addPages(1);
    // A folder at the path of version 1 makes the first undo write fail; the path of version 2 is
    // free.
    ASSERT_TRUE(QDir().mkpath(store().undoPath(records()[0].swapId, 1)));
    batch->pushUndoSnapshot(0);
    EXPECT_TRUE(records()[0].undoStack.isEmpty());
    batch->pushUndoSnapshot(0);
    ASSERT_EQ(records()[0].undoStack.size(), 1);
    // The second push gets version 2. If the failed one had given its version back, this push
    // would run into the same blocked path.
    EXPECT_EQ(records()[0].undoStack.first().version, 2);
}

// Each row takes one step on a page whose settings were changed after the push, and states whether
// the image comes back and whether the page's size differs from the step's.
TEST_F(BatchModel, TakingAnUndoStepPutsThePageSettingsBackWithItsImage)
{
    struct Row {
        const char* name;
        bool loseFile;   // the step's file is gone
        bool cropAfter;  // the page changed size after the step
        bool restored;
        bool resized;
    };
    const Row rows[] = {
        {"step readable, same size", false, false, true, false},
        {"step readable, page cropped since", false, true, true, true},
        {"step file lost", true, false, false, false},
    };
    for (const Row& row : rows) {
        records().clear();
        addPages(1);
        BatchPage& page = records()[0];
        page.redactionRects = {QRect(2, 2, 4, 4)};
        page.hasBeenRedacted = true;
        page.scanTurns = 1;
        page.styleIndex = 1;
        page.strokeIndex = 2;
        page.despeckleIndex = 1;
        page.currentThreshold = 133;
        batch->pushUndoSnapshot(0);
        ASSERT_EQ(page.undoStack.size(), 1) << row.name;
        const qint64 version = page.undoStack.last().version;
        // The edit after the step.
        page.redactionRects.clear();
        page.scanTurns = Tessivo::kScanGeometryLost;
        page.styleIndex = 0;
        page.currentThreshold = 99;
        // Only the recorded width changes, to 10. The step's image is 16 wide, and this difference
        // is what the resized result reports.
        if (row.cropAfter) page.pageWidth = 10;
        if (row.loseFile) {
            ASSERT_TRUE(QFile::remove(store().undoPath(page.swapId, version)));
        }

        // Starts as the opposite of the expected value, so the call has to set it in every row,
        // also when the file is lost.
        bool resized = !row.resized;
        const QImage image = batch->takeUndoStep(0, resized);
        // The step is used up even when its file cannot be read; if it stayed, undo would fail on
        // the same entry again and again.
        EXPECT_TRUE(page.undoStack.isEmpty()) << row.name;
        EXPECT_FALSE(QFile::exists(store().undoPath(page.swapId, version))) << row.name;
        EXPECT_EQ(!image.isNull(), row.restored) << row.name;
        EXPECT_EQ(resized, row.resized) << row.name;
        if (row.restored) {
            EXPECT_EQ(image.size(), QSize(16, 12)) << row.name;
            EXPECT_EQ(page.redactionRects, QList<QRect>{QRect(2, 2, 4, 4)}) << row.name;
            EXPECT_EQ(page.scanTurns, 1) << row.name;
            EXPECT_EQ(page.styleIndex, 1) << row.name;
            EXPECT_EQ(page.strokeIndex, 2) << row.name;
            EXPECT_EQ(page.currentThreshold, 133) << row.name;
        } else {
            // 99 is the value from after the push: settings and image go back together or not at
            // all, so the page never pairs old settings with a newer image.
            EXPECT_EQ(page.currentThreshold, 99) << row.name;  // nothing to go back to
        }
    }
    bool resized = true;
    EXPECT_TRUE(batch->takeUndoStep(0, resized).isNull());  // no steps left
    // Row 5 lies outside the one-page batch. It gives a null image, and resized, which started as
    // true, has been set to false.
    EXPECT_TRUE(batch->takeUndoStep(5, resized).isNull());
    EXPECT_FALSE(resized);
}

TEST_F(BatchModel, DerivedDataFollowsThePageImages)
{
    // 600 x 800 white page with two separator bars at the top.
    BatchPage built = residentPage(store(), 600, 800, 255);
    // Black rows 40 to 49 and 60 to 69 over the full width of 600. They are drawn in the byte
    // plane alone, not in bitonalImage, so hasPatchHeader below has to come from the byte plane.
    for (const int top : {40, 60})
        for (int y = top; y < top + 10; ++y)
            std::fill_n(built.bitonal.begin() + y * 600, 600, uint8_t{0});
    built.scanOutput.tLight = 70;
    built.scanOutput.tMedium = 110;
    built.scanOutput.tDark = 170;
    built.original.fill(Qt::gray);
    batch->appendPage(std::move(built));
    BatchPage& page = records()[0];
    const Tessivo::PageThumbnails& thumbnails = batch->thumbnails();
    // The second argument forces a new thumbnail of the original. Without force one is still made
    // here, as the page has none yet.
    batch->refreshDerived(0, false);
    // The page's own thresholds are taken over from its scan output.
    EXPECT_EQ(page.tLight, 70);
    EXPECT_EQ(page.tMedium, 110);
    EXPECT_EQ(page.tDark, 170);
    EXPECT_FALSE(page.isBlankCandidate);
    EXPECT_TRUE(page.hasPatchHeader);
    // Thumbnails keep the page's proportions within 104 x 136. At 600 x 800 the height is the
    // limit: 136 high gives 600 * 136 / 800 = 102 wide.
    EXPECT_EQ(thumbnails.original(page.swapId).size(), QSize(102, 136));
    EXPECT_EQ(thumbnails.original(page.swapId).toImage().format(), QImage::Format_RGB32);
    EXPECT_EQ(thumbnails.bitonal(page.swapId).size(), QSize(102, 136));

    // A landscape original: the old thumbnail stays unless forced; the 1-bit one is rebuilt.
    page.original = QImage(400, 300, QImage::Format_Grayscale8);
    page.original.fill(Qt::black);
    page.bitonal.assign(400 * 300, 255);
    page.bitonalImage = QImage(400, 300, QImage::Format_Grayscale8);
    page.bitonalImage.fill(Qt::white);
    batch->refreshDerived(0, false);
    EXPECT_EQ(page.pageWidth, 400);
    EXPECT_EQ(page.pageHeight, 300);
    EXPECT_EQ(thumbnails.original(page.swapId).size(), QSize(102, 136));
    // For a landscape page the width is the limit: 104 wide gives 300 * 104 / 400 = 78 high.
    EXPECT_EQ(thumbnails.bitonal(page.swapId).size(), QSize(104, 78));
    EXPECT_TRUE(page.isBlankCandidate);
    EXPECT_FALSE(page.hasPatchHeader);
    batch->refreshDerived(0, true);
    EXPECT_EQ(thumbnails.original(page.swapId).size(), QSize(104, 78));
    EXPECT_EQ(thumbnails.original(page.swapId).toImage().pixelColor(50, 40), QColor(Qt::black));

    // Without a 1-bit plane neither flag can hold.
    page.bitonal.clear();
    batch->refreshDerived(0, false);
    EXPECT_FALSE(page.isBlankCandidate);
    EXPECT_FALSE(page.hasPatchHeader);
}

// Thumbnails are filed by swap id: a page entering the batch files them under the id it
// takes there, keeps its own whatever the order, and takes them along when it leaves, so
// that the batch holds no pixels of pages it no longer has.
TEST_F(BatchModel, ThumbnailsStayWithTheirPageAndLeaveWithIt)
{
    // One reference is enough for the whole test, as it is read again after each change to the
    // batch.
    const Tessivo::PageThumbnails& thumbnails = batch->thumbnails();
    // The grey at the centre of a thumbnail; -1 without one.
    auto greyOf = [](const QPixmap& thumbnail) {
        // A missing thumbnail gives a null image, whose pixels must not be read; -1 cannot be
        // mistaken for a grey value.
        const QImage image = thumbnail.toImage();
        return image.isNull() ? -1 : qGray(image.pixel(image.width() / 2, image.height() / 2));
    };
    const uint8_t tones[] = {30, 90, 220};
    for (const uint8_t tone : tones) {
        // A page is added in three steps: planNewPage provides its id and file paths, deriveData
        // computes thumbnails and flags from the images, and addPlannedPage takes all of it in.
        // deriveData has to run before the page is moved, because it reads the page's images.
        Tessivo::PageStepFiles files = batch->planNewPage();
        BatchPage page = residentPage(store(), 20, 10, tone);
        Tessivo::PageDerivedData derived = PageBatch::deriveData(
            page.original, true, page.bitonalImage, page.bitonal, page.original.size());
        batch->addPlannedPage(std::move(page), std::move(derived), files);
    }
    // The ids are noted now because the rows change below, with the move and the removal.
    const qint64 a = records()[0].swapId;
    const qint64 b = records()[1].swapId;
    const qint64 c = records()[2].swapId;
    EXPECT_EQ(greyOf(thumbnails.original(a)), 30);
    EXPECT_EQ(greyOf(thumbnails.original(b)), 90);
    EXPECT_EQ(greyOf(thumbnails.original(c)), 220);
    EXPECT_EQ(greyOf(thumbnails.bitonal(b)), 0);  // black below 128
    EXPECT_EQ(greyOf(thumbnails.bitonal(c)), 255);

    // C moved to the front: every page still shows its own picture.
    ASSERT_EQ(batch->movePages({2}, 0), 0);
    for (const BatchPage& page : records())
        EXPECT_EQ(greyOf(thumbnails.original(page.swapId)), qGray(page.original.pixel(0, 0)))
            << page.swapId;

    // Cut again (a live threshold change): the 1-bit thumbnail follows, the grey one stays.
    QImage white(20, 10, QImage::Format_Grayscale8);
    white.fill(255);
    // At threshold 40 page B's tone of 90 counts as white, so the new plane is 255 throughout
    // where it was black before.
    batch->takeBitonal(batch->rowOf(b), 40, std::vector<uint8_t>(20 * 10, 255), white);
    EXPECT_EQ(greyOf(thumbnails.bitonal(b)), 255);
    EXPECT_EQ(greyOf(thumbnails.original(b)), 90);

    // A removed page's thumbnails are gone, the batch holding no share of their pixels.
    const QPixmap removedOriginal = thumbnails.original(a);
    const QPixmap removedBitonal = thumbnails.bitonal(a);
    // A QPixmap is detached when nobody else shares its pixels. Not being so here shows that the
    // batch holds a share, which gives the check after the removal its meaning.
    ASSERT_FALSE(removedOriginal.isDetached());
    batch->removePage(batch->rowOf(a));
    EXPECT_TRUE(thumbnails.original(a).isNull());
    EXPECT_TRUE(thumbnails.bitonal(a).isNull());
    EXPECT_TRUE(removedOriginal.isDetached());
    EXPECT_TRUE(removedBitonal.isDetached());
    EXPECT_EQ(greyOf(thumbnails.original(b)), 90);
    EXPECT_EQ(greyOf(thumbnails.original(c)), 220);

    // Clearing the batch releases every page's thumbnails.
    const QList<QPixmap> kept = {thumbnails.original(b), thumbnails.bitonal(b),
                                 thumbnails.original(c), thumbnails.bitonal(c)};
    batch->clear();
    // The loop takes references: a copy per turn would be one more share and make isDetached
    // false.
    for (const QPixmap& thumbnail : kept) EXPECT_TRUE(thumbnail.isDetached());
    for (const qint64 id : {b, c}) {
        EXPECT_TRUE(thumbnails.original(id).isNull()) << id;
        EXPECT_TRUE(thumbnails.bitonal(id).isNull()) << id;
    }
}

// Each row sets up four pages, removes one and compares the marks and names of the three left,
// whose rows have closed up. In the first row page 2 starts "Lease"; once it is gone, the former
// page 3 is row 2 and carries both mark and name.
TEST_F(BatchModel, RemovingADocumentsFirstPageHandsItsStartAndNameToTheNext)
{
    // Pages 0..3; `marks` are the document starts after page 0, `names` the custom names.
    struct Row {
        const char* name;
        QList<int> marks;
        QMap<int, QString> names;
        int removed;
        QList<bool> startsAfter;  // splitBefore of the pages left
        QList<QString> namesAfter;
    };
    const QString a = QStringLiteral("Lease");
    const QString b = QStringLiteral("Deed");
    // A page that starts a document itself keeps its own name, a name on a page that starts none
    // is dropped with it, and the last page has no successor to inherit. For the batch's first
    // page the name moves on without a mark, as row 0 starts a document anyway.
    const Row rows[] = {
        {"first page of a later document", {2}, {{2, a}}, 2, {false, false, true}, {{}, {}, a}},
        {"next page starts a document itself",
         {2, 3},
         {{2, a}, {3, b}},
         2,
         {false, false, true},
         {{}, {}, b}},
        {"named page inside a document", {}, {{1, a}}, 1, {false, false, false}, {{}, {}, {}}},
        {"first page of the batch", {}, {{0, a}}, 0, {false, false, false}, {a, {}, {}}},
        {"last page", {3}, {{3, a}}, 3, {false, false, false}, {{}, {}, {}}},
    };
    for (const Row& row : rows) {
        // clear() also drops the undo steps, files and pages of the previous row, so the marks set
        // below are the only ones.
        batch->clear();
        addPages(4);
        for (const int mark : row.marks) records()[mark].splitBefore = true;
        for (auto name = row.names.cbegin(); name != row.names.cend(); ++name)
            records()[name.key()].customDocName = name.value();
        const qint64 removedId = records()[row.removed].swapId;
        // A scan on disk for the page about to go, so that its deletion can be seen.
        ASSERT_TRUE(Tessivo::writeRawGray(store().pristinePath(removedId), records()[0].original));
        QSignalSpy removed(batch.get(), &PageBatch::pageRemoved);

        batch->removePage(row.removed);
        ASSERT_EQ(batch->size(), 3) << row.name;
        ASSERT_EQ(removed.size(), 1) << row.name;
        EXPECT_EQ(removed[0].at(0).toInt(), row.removed) << row.name;
        EXPECT_FALSE(QFile::exists(store().pristinePath(removedId))) << row.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(records()[i].splitBefore, row.startsAfter[i]) << row.name << " page " << i;
            EXPECT_EQ(records()[i].customDocName, row.namesAfter[i]) << row.name << " page " << i;
        }
    }
    // With three pages left, row 3 is one past the end; the call has to leave the batch as it is.
    batch->removePage(3);  // outside the batch
    EXPECT_EQ(batch->size(), 3);
}

TEST_F(BatchModel, SplitMarksCutTheBatchIntoUniquelyNamedDocuments)
{
    // An empty batch has no document, while a batch with pages has at least one, even without
    // marks.
    EXPECT_EQ(batch->documentCount(), 0);
    EXPECT_TRUE(batch->splitDocuments(QString()).isEmpty());
    addPages(6);
    EXPECT_EQ(batch->documentCount(), 1);
    records()[0].splitBefore = true;  // the first page's mark counts for nothing more
    // The starts 0, 2, 3 and 5 cut six pages into the documents 0-1, 2, 3-4 and 5.
    for (const int start : {2, 3, 5}) records()[start].splitBefore = true;
    // The names cover three rules: surrounding blanks are trimmed, names that differ only in case
    // count as equal, so the second becomes "LEASE_2", and a character such as the slash becomes
    // an underscore.
    records()[2].customDocName = QStringLiteral("  lease  ");
    records()[3].customDocName = QStringLiteral("LEASE");
    records()[5].customDocName = QStringLiteral("a/b");
    batch->setSplitPrefix(QStringLiteral("Case"));
    EXPECT_EQ(batch->documentCount(), 4);

    struct Row {
        const char* name;
        QString prefix;
        QStringList names;
    };
    // The prefix names only the first document here, since the others have names of their own. An
    // empty argument falls back to the batch's prefix, and one with nothing usable left falls back
    // to "Doc".
    const Row rows[] = {
        {"the batch's prefix", {}, {"Case_001", "lease", "LEASE_2", "a_b"}},
        {"a prefix given for the export",
         QStringLiteral("Box"),
         {"Box_001", "lease", "LEASE_2", "a_b"}},
        {"a prefix that cleans to nothing",
         QStringLiteral("///"),
         {"Doc_001", "lease", "LEASE_2", "a_b"}},
    };
    for (const Row& row : rows) {
        const QList<Tessivo::SplitDocument> documents = batch->splitDocuments(row.prefix);
        ASSERT_EQ(documents.size(), 4) << row.name;
        QStringList names;
        for (const Tessivo::SplitDocument& document : documents) names.append(document.name);
        EXPECT_EQ(names, row.names) << row.name;
        EXPECT_EQ(documents[0].pages, QList<int>({0, 1})) << row.name;
        EXPECT_EQ(documents[2].pages, QList<int>({3, 4})) << row.name;
        EXPECT_EQ(documents[3].pages, QList<int>({5})) << row.name;
    }
}

// Named after their sources, documents take their own first page's stem with one
// "_Cleaned" mark; a stem of their own still wins, and a first page without a source is
// numbered under the prefix.
TEST_F(BatchModel, DocumentsNamedAfterTheirSourcesTakeTheirOwnFirstPages)
{
    addPages(7);
    // Page 1's "p02" must not show up, since page 1 starts no document. "scan_Cleaned" already
    // bears the mark, page 4 has no source, and "P03" clashes with "p03" when case is ignored.
    const QString stems[] = {"p01", "p02", "p03", "scan_Cleaned", "", "P03", "p07"};
    for (int i = 0; i < 7; ++i) records()[i].sourceStem = stems[i];
    for (const int start : {2, 3, 4, 5, 6}) records()[start].splitBefore = true;
    records()[6].customDocName = QStringLiteral("Lease");
    const QList<Tessivo::SplitDocument> documents =
        Tessivo::splitDocumentsOf(records(), "Box", true);
    QStringList names;
    for (const Tessivo::SplitDocument& document : documents) names.append(document.name);
    // "Box_004" counts documents and not unnamed ones: it is the first numbered name but the
    // fourth document.
    EXPECT_EQ(names, (QStringList{"p01_Cleaned", "p03_Cleaned", "scan_Cleaned", "Box_004",
                                  "P03_Cleaned_2", "Lease"}));
    EXPECT_EQ(documents[0].pages, QList<int>({0, 1}));

    QStringList numbered;
    // The batch's own method goes by the prefix and ignores the stems; only the custom name stays.
    for (const Tessivo::SplitDocument& document : batch->splitDocuments("Box"))
        numbered.append(document.name);
    EXPECT_EQ(numbered,
              (QStringList{"Box_001", "Box_002", "Box_003", "Box_004", "Box_005", "Lease"}));
}

// A page entering the batch is planned on the GUI thread, its files written on its step's
// thread (here the test's) and taken back with the page.
TEST_F(BatchModel, ANewPageGetsTheNextSwapIdAndKeepsItsScanInTheSession)
{
    struct Row {
        const char* name;
        bool keepScan;
    };
    const Row rows[] = {{"grey scan", false}, {"colour scan kept for export", true}};
    QImage scan(20, 10, QImage::Format_RGB32);
    scan.fill(QColor(200, 30, 30));
    QImage pristine(20, 10, QImage::Format_Grayscale8);
    pristine.fill(QColor(77, 77, 77));
    QSignalSpy added(batch.get(), &PageBatch::pageAdded);
    for (const Row& row : rows) {
        // Noted before planning, because planNewPage hands out the next id: the page must end up
        // with exactly this value plus one.
        const qint64 before = store().lastSwapId;
        Tessivo::PageStepFiles files = batch->planNewPage();
        // The step writes to the paths given in the plan; below, the file is looked up under the
        // page's swap id, where addPlannedPage must have left it.
        ASSERT_TRUE(Tessivo::writeRawGray(files.pristinePath, pristine)) << row.name;
        if (row.keepScan) {
            ASSERT_TRUE(Tessivo::PageSwapStore::writeOriginalJpegFile(files.originalPath, scan))
                << row.name;
        }
        batch->addPlannedPage(residentPage(store(), 20, 10, 77), {}, files);
        const BatchPage& page = records().last();
        EXPECT_EQ(page.swapId, before + 1) << row.name;
        EXPECT_TRUE(page.resident) << row.name;
        EXPECT_EQ(Tessivo::readRawGray(store().pristinePath(page.swapId)), pristine) << row.name;
        // The colour scan is optional: without one written by the step, no file may appear under
        // the page's id.
        EXPECT_EQ(QFile::exists(store().originalJpegPath(page.swapId)), row.keepScan) << row.name;
        EXPECT_TRUE(batch->hasUnsavedChanges()) << row.name;
    }
    EXPECT_EQ(added.size(), 2);
    // The newest page is the most recent: the step of the 13th page writes page 0 out.
    batch->setCurrentIndex(1);
    // Two pages are there already, so the 11th turn adds the 13th page and is the first to exceed
    // the limit.
    for (int i = 0; i < 11; ++i) {
        Tessivo::PageStepFiles files = batch->planNewPage();
        // The writes must come before addPlannedPage: a page can give up its pixels only once they
        // are on disk.
        files.writeEvictions();
        batch->addPlannedPage(residentPage(store(), 20, 10, 1), {}, files);
    }
    EXPECT_FALSE(records()[0].resident);
    EXPECT_FALSE(records()[0].dirty);
    EXPECT_EQ(residentRows().size(), 12);
    // Shows that the file written by the step is complete enough to load the page again.
    EXPECT_TRUE(batch->ensureResident(0));
    EXPECT_EQ(records()[0].original.size(), QSize(20, 10));
}

TEST_F(BatchModel, ACancelledSplitRulePutsTheMarksItClearedBack)
{
    addPages(4);
    records()[2].splitBefore = true;
    records()[2].customDocName = QStringLiteral("Lease");
    records()[3].customDocName = QStringLiteral("Note");
    batch->setSplitPrefix(QStringLiteral("Case"));

    // Clears marks and names, sets the new prefix, and returns what was there before, the old
    // prefix included.
    const Tessivo::SplitMarkSnapshot saved = batch->clearSplitMarks(QStringLiteral("Box"));
    EXPECT_EQ(batch->splitPrefix(), QStringLiteral("Box"));
    EXPECT_EQ(batch->documentCount(), 1);
    for (const BatchPage& page : records()) EXPECT_TRUE(page.customDocName.isEmpty());

    // The rule marked page 1 and deleted the last page before it was cancelled.
    records()[1].splitBefore = true;
    // The snapshot was taken with four pages and is restored on three, so the name "Note" of the
    // removed page has to be left out.
    batch->removePage(3);
    batch->restoreSplitMarks(saved);
    EXPECT_EQ(batch->splitPrefix(), QStringLiteral("Case"));
    ASSERT_EQ(batch->size(), 3);
    // Restoring replaces the marks instead of adding to them: the one the rule set on page 1 is
    // gone again.
    EXPECT_FALSE(records()[1].splitBefore);
    EXPECT_TRUE(records()[2].splitBefore);
    EXPECT_EQ(records()[2].customDocName, QStringLiteral("Lease"));
    EXPECT_EQ(batch->documentCount(), 2);
}

TEST_F(BatchModel, ChangesMarkTheBatchUnsavedAndSignalTheViews)
{
    QSignalSpy added(batch.get(), &PageBatch::pageAdded);
    QSignalSpy current(batch.get(), &PageBatch::currentPageChanged);
    QSignalSpy cleared(batch.get(), &PageBatch::cleared);
    EXPECT_FALSE(batch->hasUnsavedChanges());
    batch->markChanged();  // nothing to save in an empty batch
    EXPECT_FALSE(batch->hasUnsavedChanges());

    addPages(2);
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[1].at(0).toInt(), 1);
    EXPECT_TRUE(batch->hasUnsavedChanges());
    // Resets the flag that adding the pages raised, so the next check sees the effect of
    // markChanged alone.
    batch->setUnsavedChanges(false);
    batch->markChanged();
    EXPECT_TRUE(batch->hasUnsavedChanges());
    EXPECT_TRUE(batch->autosaveTimer().isActive());
    // Single shot with 650 ms: a change arms the timer for one autosave, not for a repeating one.
    EXPECT_TRUE(batch->autosaveTimer().isSingleShot());
    EXPECT_EQ(batch->autosaveTimer().interval(), 650);

    batch->setCurrentIndex(1);
    // Setting the index it already has must send no signal; the spy counts one for the two calls.
    batch->setCurrentIndex(1);
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current[0].at(0).toInt(), 1);

    const qint64 id = records()[0].swapId;
    // A file for clear() to delete, since a page without a scan on disk would prove nothing.
    ASSERT_TRUE(Tessivo::writeRawGray(store().pristinePath(id), records()[0].original));
    batch->clear();
    EXPECT_TRUE(batch->isEmpty());
    EXPECT_EQ(cleared.size(), 1);
    EXPECT_EQ(batch->currentIndex(), 0);
    EXPECT_FALSE(batch->hasUnsavedChanges());
    // A pending autosave is called off too, as there is nothing left to save.
    EXPECT_FALSE(batch->autosaveTimer().isActive());
    EXPECT_FALSE(QFile::exists(store().pristinePath(id)));
}

TEST_F(BatchModel, AnAutosavedBatchComesBackFromItsCrashedSession)
{
    // 14 pages, so that two live only in their state files; page 1 starts document "Lease"
    // and carries a redaction, the batch's prefix is "Case", page 2 is current.
    addPages(14);
    // Taken before the edits below and used later for ids and images only. The shared images
    // survive the eviction of the batch's own.
    const QList<BatchPage> expected = records();
    for (int i = 0; i < 14; ++i)
        ASSERT_TRUE(Tessivo::writeRawGray(store().pristinePath(records()[i].swapId),
                                          records()[i].original));
    records()[1].splitBefore = true;
    records()[1].customDocName = QStringLiteral("Lease");
    records()[1].redactionRects = {QRect(1, 1, 3, 3)};
    records()[1].currentThreshold = 141;
    records()[1].dpi = 240;
    batch->setSplitPrefix(QStringLiteral("Case"));
    batch->setCurrentIndex(2);
    // Two of the 14 pages go to disk, so the checkpoint has to cover both kinds: pages in memory
    // and pages that exist only as files.
    batch->evictResident(2);
    ASSERT_EQ(residentRows().size(), 12);

    QSignalSpy written(batch.get(), &PageBatch::checkpointWritten);
    batch->markChanged();
    // Waiting runs the event loop, in which the 650 ms timer fires, the checkpoint starts and its
    // result is taken back. The 30 seconds are an upper limit, not a delay.
    ASSERT_TRUE(written.wait(30000));
    ASSERT_TRUE(QFile::exists(store().manifestPath()));
    for (const BatchPage& page : records()) EXPECT_FALSE(page.dirty);

    // The batch is still alive, so its session is copied and the copy is treated as the crashed
    // one.
    const Tessivo::RecoverableSession session = crashedCopyOf(store());
    ASSERT_EQ(session.pages.size(), 14);
    // Page 5 lost its state file: it comes back from its scan.
    ASSERT_TRUE(
        QFile::remove(QDir(session.folderPath)
                          .filePath(QFileInfo(store().statePath(records()[5].swapId)).fileName())));

    PageBatch resumed;
    TessivoCore::Pipeline::Scanner scanner;
    QSignalSpy added(&resumed, &PageBatch::pageAdded);
    QStringList leftOut;
    ASSERT_TRUE(resumed.restoreSession(session, scanner, leftOut));
    EXPECT_TRUE(leftOut.isEmpty());
    // The restored batch goes on working in the recovered folder instead of moving the files to a
    // new one.
    EXPECT_EQ(resumed.swapStore().sessionFolder(), session.folderPath);
    ASSERT_EQ(resumed.size(), 14);
    EXPECT_EQ(added.size(), 14);
    EXPECT_EQ(resumed.currentIndex(), 2);
    EXPECT_EQ(resumed.splitPrefix(), QStringLiteral("Case"));
    EXPECT_EQ(resumed.documentCount(), 2);
    EXPECT_EQ(resumed.splitDocuments(QString())[1].name, QStringLiteral("Lease"));
    const BatchPage& redacted = resumed.page(1);
    EXPECT_EQ(redacted.redactionRects, QList<QRect>{QRect(1, 1, 3, 3)});
    // Before the crash the test set only the rectangles and not this flag.
    EXPECT_TRUE(redacted.hasBeenRedacted);
    EXPECT_EQ(redacted.currentThreshold, 141);
    EXPECT_EQ(redacted.dpi, 240);
    for (int i = 0; i < 14; ++i) {
        ASSERT_TRUE(resumed.ensureResident(i)) << "page " << i;
        EXPECT_EQ(resumed.page(i).swapId, expected[i].swapId) << "page " << i;
        EXPECT_EQ(resumed.page(i).original, expected[i].original) << "page " << i;
        // Page 5's 1-bit plane was not read back but made anew from its scan, so it need not match
        // the saved one.
        if (i != 5) {
            EXPECT_EQ(resumed.page(i).bitonal, expected[i].bitonal) << "page " << i;
        }
    }
}

}  // namespace

namespace {

// An edit of `page` that left it with the images of `edited`.
void takeImagesOf(BatchPage& page, const BatchPage& edited)
{
    // The dirty flag is not set here: the checkpoint itself has to notice that a page's images are
    // no longer those it copied.
    page.original = edited.original;
    page.bitonalImage = edited.bitonalImage;
    page.bitonal = edited.bitonal;
    page.scanOutput.map = edited.scanOutput.map;
}

}  // namespace

TEST_F(BatchModel, TheCheckpointWritesOffTheGuiThreadAndKeepsAPageEditedMeanwhileDirty)
{
    addPages(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Tessivo::writeRawGray(store().pristinePath(records()[i].swapId),
                                          records()[i].original));
    // A folder where page 2's pending state file would be makes its write fail.
    ASSERT_TRUE(QDir().mkpath(store().pendingStatePath(records()[2].swapId)));
    QSignalSpy written(batch.get(), &PageBatch::checkpointWritten);
    // Created before the checkpoint, as it has to see each opening of a swap file from the start.
    const TessivoTest::SwapFileOpens watch;

    batch->checkpoint();
    // Until the GUI thread takes the write back, it is in flight: page 0, copied at once,
    // changes meanwhile, and a second checkpoint waits for the first.
    const BatchPage edited = residentPage(store(), 16, 12, 200);
    // Kept to show at the end that recovery gives the edited page and not the one first written.
    const QImage firstOriginal = records()[0].original;
    takeImagesOf(records()[0], edited);
    batch->checkpoint();
    EXPECT_FALSE(batch->autosaveTimer().isActive());
    ASSERT_TRUE(written.wait(30000));

    // All three writes, the failing one included, are attempted off the GUI thread. The last
    // argument tells the GUI thread's openings from the others, and those must stay at zero.
    EXPECT_EQ(watch.count("pending_", Tessivo::SwapFileAccess::Write, false), 3);
    EXPECT_EQ(watch.count("pending_", Tessivo::SwapFileAccess::Write, true), 0);
    EXPECT_EQ(watch.count("state_", Tessivo::SwapFileAccess::Write, true), 0);
    EXPECT_FALSE(records()[1].dirty);
    EXPECT_TRUE(store().hasState(records()[1].swapId));
    EXPECT_TRUE(records()[0].dirty) << "written before its edit";
    // The pending file of page 0 holds pixels from before the edit, so it is deleted and not made
    // the state file; otherwise recovery would bring back the old image.
    EXPECT_FALSE(store().hasState(records()[0].swapId));
    EXPECT_FALSE(QFile::exists(store().pendingStatePath(records()[0].swapId)));
    EXPECT_TRUE(records()[2].dirty) << "its write failed";
    EXPECT_TRUE(QFile::exists(store().manifestPath()));
    EXPECT_TRUE(batch->autosaveTimer().isActive()) << "the checkpoint asked for meanwhile";

    // The next checkpoint writes the edited page, and recovery finds its new state.
    ASSERT_TRUE(QDir(store().pendingStatePath(records()[2].swapId)).removeRecursively());
    // The timer was armed by the postponed checkpoint; stopping it leaves the explicit call below
    // as the only one.
    batch->autosaveTimer().stop();
    batch->checkpoint();
    ASSERT_TRUE(written.wait(30000));
    for (const BatchPage& page : records()) EXPECT_FALSE(page.dirty);
    // The count runs on since the start of the test, so it covers both checkpoints.
    EXPECT_EQ(watch.count("pending_", Tessivo::SwapFileAccess::Write, true), 0);

    PageBatch resumed;
    TessivoCore::Pipeline::Scanner scanner;
    QStringList leftOut;
    ASSERT_TRUE(resumed.restoreSession(crashedCopyOf(store()), scanner, leftOut));
    ASSERT_EQ(resumed.size(), 3);
    ASSERT_TRUE(resumed.ensureResident(0));
    EXPECT_EQ(resumed.page(0).original, edited.original);
    EXPECT_NE(resumed.page(0).original, firstOriginal);
    EXPECT_EQ(resumed.page(0).bitonal, edited.bitonal);
}

TEST_F(BatchModel, TheCheckpointCopiesAPageAtItsTurnAsTheBatchThenHoldsIt)
{
    // Pages are copied one per turn of the event loop: before page 2's turn, page 1 leaves
    // the batch and page 2 is edited.
    addPages(4);
    QSignalSpy written(batch.get(), &PageBatch::checkpointWritten);
    const qint64 removedId = records()[1].swapId;
    // Page 0 is copied within this call, the others later, once the event loop runs in the wait
    // below.
    batch->checkpoint();
    batch->removePage(1);
    const BatchPage edited = residentPage(store(), 16, 12, 200);
    // After the removal, row 1 is the former page 2, whose turn has not come yet.
    takeImagesOf(records()[1], edited);
    ASSERT_TRUE(written.wait(30000));

    // Unlike an edit made after the copy, this one came before it, so the written state is current
    // and the page ends up clean.
    for (const BatchPage& page : records()) EXPECT_FALSE(page.dirty);
    // A page that left before its turn must leave no file behind, or its pixels would stay in the
    // session folder.
    EXPECT_FALSE(store().hasState(removedId));
    EXPECT_FALSE(QFile::exists(store().pendingStatePath(removedId)));
    PageBatch resumed;
    TessivoCore::Pipeline::Scanner scanner;
    QStringList leftOut;
    ASSERT_TRUE(resumed.restoreSession(crashedCopyOf(store()), scanner, leftOut));
    ASSERT_EQ(resumed.size(), 3);
    ASSERT_TRUE(resumed.ensureResident(1));
    EXPECT_EQ(resumed.page(1).original, edited.original);
    EXPECT_EQ(resumed.page(1).bitonal, edited.bitonal);
}

TEST_F(BatchModel, ClearingOrDestroyingTheBatchDuringACheckpointWriteIsSafe)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "cleared");
        // The second round needs a new batch with a session folder of its own, as does the first,
        // which replaces the one from SetUp.
        batch = std::make_unique<PageBatch>();
        addPages(13);
        // Taken while the batch exists: after the reset, store() would go through a null pointer.
        const QDir folder(store().sessionFolder());
        batch->checkpoint();
        if (destroy) {
            batch.reset();
            // The folder is gone as soon as the destructor returns, so a write still in flight
            // must not be able to create files there afterwards.
            EXPECT_FALSE(folder.exists());
            continue;
        }
        QSignalSpy written(batch.get(), &PageBatch::checkpointWritten);
        batch->clear();
        EXPECT_TRUE(batch->isEmpty());
        // No event loop has run since the spy was set up, so the signal came from within clear():
        // it ends the running checkpoint itself, and whoever waits for the signal is not left
        // hanging.
        EXPECT_EQ(written.size(), 1);
        // Neither state files nor pending ones nor a manifest remain, just the lock of the session
        // that is still open.
        EXPECT_EQ(folder.entryList(QDir::Files), QStringList{QStringLiteral("session.lock")});
        // An empty batch's checkpoint writes nothing and ends at once.
        batch->checkpoint();
        EXPECT_EQ(written.size(), 1);
        EXPECT_FALSE(QFile::exists(store().manifestPath()));
    }
}
