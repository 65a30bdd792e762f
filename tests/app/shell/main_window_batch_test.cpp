#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_test_access.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRadioButton>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Tessivo::BatchPage;
using Tessivo::MainWindow;
using Access = Tessivo::MainWindowTestAccess;

// A resident, dirty page of `width` x `height` whose grey original, map and 1-bit plane all
// carry `tone` (1-bit: black where the tone is below 128), so that a reload shows whose
// pixels came back.
BatchPage residentPage(Tessivo::PageSwapStore& store, int width, int height, uint8_t tone)
{
    BatchPage page;
    page.swapId = ++store.lastSwapId;
    page.original = QImage(width, height, QImage::Format_Grayscale8);
    page.original.fill(QColor(tone, tone, tone));
    page.pageWidth = width;
    page.pageHeight = height;
    const auto n = static_cast<size_t>(width) * height;
    page.scanOutput.map.assign(n, tone);
    page.scanOutput.width = width;
    page.scanOutput.height = height;
    page.scanOutput.tLight = page.tLight = 90;
    page.scanOutput.tMedium = page.tMedium = 120;
    page.scanOutput.tDark = page.tDark = 150;
    page.bitonal.assign(n, tone < 128 ? 0 : 255);
    page.bitonalImage = QImage(width, height, QImage::Format_Grayscale8);
    page.bitonalImage.fill(QColor::fromRgb(page.bitonal[0], page.bitonal[0], page.bitonal[0]));
    return page;
}

class PageBatch : public TessivoTest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        window = std::make_unique<MainWindow>();
    }

    // `count` resident pages of 16 x 12 pixels, page i in tone 10 * i.
    void addPages(int count)
    {
        for (int i = 0; i < count; ++i)
            pages().append(residentPage(store(), 16, 12, static_cast<uint8_t>(10 * i)));
    }
    // Accesses the pages in this order, so that the first listed is the least recent.
    void touch(std::initializer_list<int> order)
    {
        for (const int i : order) ASSERT_TRUE(Access::ensurePageResident(*window, i));
    }
    QList<int> residentRows()
    {
        QList<int> rows;
        for (int i = 0; i < pages().size(); ++i)
            if (pages()[i].resident) rows.append(i);
        return rows;
    }
    QList<BatchPage>& pages() { return Access::pages(*window); }
    Tessivo::PageSwapStore& store() { return Access::swapStore(*window); }

    std::unique_ptr<MainWindow> window;
};

TEST_F(PageBatch, EvictsTheLeastRecentlyUsedPagesAndReloadsThemOnAccess)
{
    addPages(13);
    touch({5, 0, 9, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12});
    Access::currentPageIndex(*window) = 0;

    // 13 resident: one goes, the least recent that is neither kept nor current.
    Access::evictResidentPages(*window, 12);
    QList<int> expected = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(residentRows(), expected);
    const BatchPage& evicted = pages()[5];
    EXPECT_FALSE(evicted.dirty);
    EXPECT_TRUE(evicted.original.isNull());
    EXPECT_TRUE(evicted.bitonalImage.isNull());
    EXPECT_EQ(evicted.scanOutput.map.capacity(), 0u);
    EXPECT_EQ(evicted.bitonal.capacity(), 0u);
    EXPECT_EQ(evicted.pageWidth, 16);  // what is not image stays
    EXPECT_TRUE(store().hasState(evicted.swapId));

    // Accessing page 5 brings its pixels back and pushes out page 9, now the least recent.
    ASSERT_TRUE(Access::ensurePageResident(*window, 5));
    expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};
    EXPECT_EQ(residentRows(), expected);
    const BatchPage& back = pages()[5];
    EXPECT_FALSE(back.dirty);
    ASSERT_EQ(back.original.size(), QSize(16, 12));
    EXPECT_EQ(back.original.pixelColor(3, 4).red(), 50);
    EXPECT_EQ(back.scanOutput.map, std::vector<uint8_t>(16 * 12, 50));
    EXPECT_EQ(back.bitonal, std::vector<uint8_t>(16 * 12, 0));
    EXPECT_EQ(back.bitonalImage.pixelColor(0, 0).red(), 0);
    EXPECT_EQ(back.scanOutput.width, 16);
    EXPECT_EQ(back.scanOutput.height, 12);
    EXPECT_EQ(back.scanOutput.tLight, 90);
    EXPECT_EQ(back.scanOutput.tMedium, 120);
    EXPECT_EQ(back.scanOutput.tDark, 150);
}

TEST_F(PageBatch, FortyPagesKeepTwelveInMemoryAndComeBackByteIdentical)
{
    // Pixels that differ per pixel and per page, with a map and a 1-bit plane unlike the
    // original, so that a reload mixing rows, planes or pages shows.
    const int width = 23;
    const int height = 17;
    auto pixel = [](int page, int x, int y, int salt) {
        return static_cast<uint8_t>(x * 7 + y * 13 + page * 29 + salt);
    };
    QList<BatchPage> expected;
    auto imagesInMemory = [this] {
        int count = 0;
        for (const BatchPage& page : pages()) {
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
                const auto at = static_cast<size_t>(y) * width + x;
                page.original.scanLine(y)[x] = pixel(i, x, y, 0);
                page.scanOutput.map[at] = pixel(i, x, y, 101);
                page.bitonal[at] = pixel(i, x, y, 57) < 128 ? 0 : 255;
                page.bitonalImage.scanLine(y)[x] = page.bitonal[at];
            }
        }
        expected.append(page);
        pages().append(std::move(page));
        Access::currentPageIndex(*window) = i;
        Access::evictResidentPages(*window, i);
        ASSERT_LE(imagesInMemory(), 12) << "after adding page " << i;
    }
    EXPECT_EQ(residentRows().size(), 12);

    // Browsing in a scattered order reloads every page, several more than once.
    for (int step = 0; step < 80; ++step) {
        const int i = (step * 17) % 40;
        Access::currentPageIndex(*window) = i;
        ASSERT_TRUE(Access::ensurePageResident(*window, i)) << "page " << i;
        ASSERT_LE(imagesInMemory(), 12) << "after showing page " << i;
        const BatchPage& back = pages()[i];
        ASSERT_EQ(back.original.format(), QImage::Format_Grayscale8) << "page " << i;
        EXPECT_EQ(back.original, expected[i].original) << "page " << i;
        EXPECT_EQ(back.bitonalImage, expected[i].bitonalImage) << "page " << i;
        EXPECT_EQ(back.scanOutput.map, expected[i].scanOutput.map) << "page " << i;
        EXPECT_EQ(back.bitonal, expected[i].bitonal) << "page " << i;
    }
}

TEST_F(PageBatch, ACleanPageWithAStateFileIsDroppedWithoutAWrite)
{
    addPages(13);
    touch({1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Access::evictResidentPages(*window, 12);
    ASSERT_FALSE(pages()[1].resident);
    touch({1});  // page 1 comes back clean

    // Replace page 1's state file behind the window's back: a write would overwrite it.
    const BatchPage other = residentPage(store(), 16, 12, 200);
    ASSERT_TRUE(store().savePageState(pages()[1].swapId, other.original, other.scanOutput.map,
                                      other.bitonal));
    // Each access reloads a page and pushes out the least recent one, in the end page 1.
    touch({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_FALSE(pages()[1].resident);
    touch({1});
    EXPECT_EQ(pages()[1].original.pixelColor(0, 0).red(), 200);
}

TEST_F(PageBatch, APageWhoseWriteFailsStaysInMemoryAndTheNextGoes)
{
    addPages(13);
    touch({3, 4, 0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12});
    // A folder where the state file would be makes every write of page 3 fail.
    ASSERT_TRUE(QDir().mkpath(store().statePath(pages()[3].swapId)));

    Access::evictResidentPages(*window, 12);
    EXPECT_TRUE(pages()[3].resident);
    EXPECT_FALSE(pages()[3].original.isNull());
    EXPECT_FALSE(pages()[4].resident);
    EXPECT_EQ(residentRows().size(), 12);
}

TEST_F(PageBatch, TwelvePagesNeverTouchTheDisk)
{
    addPages(12);
    Access::evictResidentPages(*window, -1);
    EXPECT_EQ(residentRows().size(), 12);
    for (const BatchPage& page : pages()) EXPECT_FALSE(store().hasState(page.swapId));
}

TEST_F(PageBatch, AnEvictedPageThatCannotBeLoadedStaysEvicted)
{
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
        pages().clear();
        addPages(13);
        touch({7, 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12});
        Access::evictResidentPages(*window, 12);
        ASSERT_FALSE(pages()[7].resident) << row.name;
        const qint64 id = pages()[7].swapId;
        if (row.removeStateFile) {
            ASSERT_TRUE(QFile::remove(store().statePath(id)));
        }
        if (row.stateWithoutMap) {
            const BatchPage source = residentPage(store(), 16, 12, 70);
            ASSERT_TRUE(store().savePageState(id, source.original, {}, source.bitonal));
        }

        EXPECT_FALSE(Access::ensurePageResident(*window, 7)) << row.name;
        EXPECT_FALSE(pages()[7].resident) << row.name;
        EXPECT_TRUE(pages()[7].original.isNull()) << row.name;
        EXPECT_TRUE(pages()[7].scanOutput.map.empty()) << row.name;
        EXPECT_EQ(residentRows().size(), 12) << row.name;
    }
    EXPECT_FALSE(Access::ensurePageResident(*window, -1));
    EXPECT_FALSE(Access::ensurePageResident(*window, 13));
}

TEST_F(PageBatch, UndoKeepsTheFifteenNewestStepsOfAPage)
{
    auto* undo = new QAction(window.get());
    Access::undoAction(*window) = undo;
    addPages(2);
    BatchPage& page = pages()[1];
    page.redactionRects = {QRect(1, 2, 3, 4)};
    page.styleIndex = 2;
    page.strokeIndex = 1;
    page.despeckleIndex = 3;
    page.currentThreshold = 140;
    Access::currentPageIndex(*window) = 1;

    for (int i = 0; i < 16; ++i) Access::pushUndoSnapshot(*window, 1);

    ASSERT_EQ(page.undoStack.size(), 15);
    EXPECT_EQ(page.undoStack.first().version, 2);
    EXPECT_EQ(page.undoStack.last().version, 16);
    EXPECT_FALSE(QFile::exists(store().undoPath(page.swapId, 1)));
    EXPECT_TRUE(QFile::exists(store().undoPath(page.swapId, 2)));
    const QImage saved = Tessivo::readRawGray(store().undoPath(page.swapId, 16));
    EXPECT_EQ(saved, page.original);
    const Tessivo::PageUndoEntry& entry = page.undoStack.last();
    EXPECT_EQ(entry.originalSize, QSize(16, 12));
    EXPECT_EQ(entry.redactions, page.redactionRects);
    EXPECT_EQ(entry.styleIndex, 2);
    EXPECT_EQ(entry.strokeIndex, 1);
    EXPECT_EQ(entry.despeckleIndex, 3);
    EXPECT_EQ(entry.threshold, 140);
    EXPECT_TRUE(undo->isEnabled());

    // The undo action follows the current page, not the last page snapshotted.
    Access::currentPageIndex(*window) = 0;
    Access::updateUndoAction(*window);
    EXPECT_FALSE(undo->isEnabled());
    Access::pushUndoSnapshot(*window, 0);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(pages()[0].undoStack.first().version, 17);  // one counter for the session
}

TEST_F(PageBatch, AFailedUndoWriteTakesNoStepAndUsesUpItsVersion)
{
    addPages(1);
    ASSERT_TRUE(QDir().mkpath(store().undoPath(pages()[0].swapId, 1)));
    Access::pushUndoSnapshot(*window, 0);
    EXPECT_TRUE(pages()[0].undoStack.isEmpty());
    Access::pushUndoSnapshot(*window, 0);
    ASSERT_EQ(pages()[0].undoStack.size(), 1);
    EXPECT_EQ(pages()[0].undoStack.first().version, 2);
}

TEST_F(PageBatch, DerivedDataFollowsThePageImages)
{
    // 600 x 800 white page with two separator bars at the top.
    BatchPage page = residentPage(store(), 600, 800, 255);
    for (const int top : {40, 60})
        for (int y = top; y < top + 10; ++y)
            std::fill_n(page.bitonal.begin() + y * 600, 600, uint8_t{0});
    page.scanOutput.tLight = 70;
    page.scanOutput.tMedium = 110;
    page.scanOutput.tDark = 170;
    page.original.fill(Qt::gray);
    Access::refreshPageDerived(page, false);
    EXPECT_EQ(page.tLight, 70);
    EXPECT_EQ(page.tMedium, 110);
    EXPECT_EQ(page.tDark, 170);
    EXPECT_FALSE(page.isBlankCandidate);
    EXPECT_TRUE(page.hasPatchHeader);
    EXPECT_EQ(page.originalThumbnail.size(), QSize(102, 136));
    EXPECT_EQ(page.originalThumbnail.toImage().format(), QImage::Format_RGB32);
    EXPECT_EQ(page.bitonalThumbnail.size(), QSize(102, 136));

    // A landscape original: the old thumbnail stays unless forced; the 1-bit one is rebuilt.
    page.original = QImage(400, 300, QImage::Format_Grayscale8);
    page.original.fill(Qt::black);
    page.bitonal.assign(400 * 300, 255);
    page.bitonalImage = QImage(400, 300, QImage::Format_Grayscale8);
    page.bitonalImage.fill(Qt::white);
    Access::refreshPageDerived(page, false);
    EXPECT_EQ(page.pageWidth, 400);
    EXPECT_EQ(page.pageHeight, 300);
    EXPECT_EQ(page.originalThumbnail.size(), QSize(102, 136));
    EXPECT_EQ(page.bitonalThumbnail.size(), QSize(104, 78));
    EXPECT_TRUE(page.isBlankCandidate);
    EXPECT_FALSE(page.hasPatchHeader);
    Access::refreshPageDerived(page, true);
    EXPECT_EQ(page.originalThumbnail.size(), QSize(104, 78));
    EXPECT_EQ(page.originalThumbnail.toImage().pixelColor(50, 40), QColor(Qt::black));

    // Without a 1-bit plane neither flag can hold.
    page.bitonal.clear();
    Access::refreshPageDerived(page, false);
    EXPECT_FALSE(page.isBlankCandidate);
    EXPECT_FALSE(page.hasPatchHeader);
}

TEST_F(PageBatch, CommandsTargetTheCurrentPageOrTheWholeBatch)
{
    EXPECT_TRUE(Access::selectedPageRows(*window).isEmpty());
    EXPECT_TRUE(Access::targetPageRows(*window).isEmpty());
    EXPECT_EQ(Access::defaultExportBaseName(*window), QStringLiteral("Tessivo_Batch"));

    addPages(4);
    pages()[2].sourceStem = QStringLiteral("scan_01");
    Access::currentPageIndex(*window) = 2;
    EXPECT_EQ(Access::selectedPageRows(*window), QList<int>{2});
    EXPECT_EQ(Access::targetPageRows(*window), QList<int>{2});
    EXPECT_EQ(Access::defaultExportBaseName(*window), QStringLiteral("scan_01_Cleaned"));

    auto* all = new QRadioButton(window.get());
    Access::scopeAllRadio(*window) = all;
    all->setChecked(true);
    EXPECT_EQ(Access::targetPageRows(*window), QList<int>({0, 1, 2, 3}));

    Access::currentPageIndex(*window) = 1;
    EXPECT_EQ(Access::defaultExportBaseName(*window), QStringLiteral("Tessivo_Batch"));
}

TEST_F(PageBatch, SelectedRowsComeSortedAndWithinTheBatch)
{
    addPages(8);
    Tessivo::BatchThumbnailList* list = Access::thumbnailList(*window);
    for (int i = 0; i < 9; ++i) list->addItem(QString::number(i));  // one stale row
    for (const int row : {7, 2, 4, 8}) list->item(row)->setSelected(true);
    pages()[2].sourceStem = QStringLiteral("scan_01");
    Access::currentPageIndex(*window) = 5;

    EXPECT_EQ(Access::selectedPageRows(*window), QList<int>({2, 4, 7}));
    EXPECT_EQ(Access::targetPageRows(*window), QList<int>({2, 4, 7}));
    EXPECT_EQ(Access::defaultExportBaseName(*window), QStringLiteral("scan_01_Cleaned"));
}

}  // namespace
