/*
 * Checks how the current page, the thumbnail selection and the inspector's scope decide what a
 * window's commands act on. Pages are appended straight to the batch's records, then the current
 * index or the selection is set and the answers are read back through the test access. Selected
 * rows win over the current page, and the all-pages scope widens the target to the whole batch.
 * The undo action depends on the current page alone.
 */
#include "app/desktop/desktop_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/page_inspector_test_access.h"
#include "tests/support/desktop/resident_page.h"

#include <QAction>
#include <QRadioButton>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Panel = Tessivo::PageInspectorTestAccess;

using Tessivo::BatchPage;
using Tessivo::DesktopWindow;
using Access = Tessivo::MainWindowTestAccess;
using TessivoTest::residentPage;

// The window is created after the base fixture's SetUp, so whatever that prepares is in place
// before a window exists.
class WindowBatch : public TessivoTest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        window = std::make_unique<DesktopWindow>();
    }

    // `count` resident pages of 16 x 12 pixels, page i in tone 10 * i.
    void addPages(int count)
    {
        // The tone is cut to eight bits. The 8 pages used at most reach 70; a 27th page would wrap
        // from 260 to 4.
        for (int i = 0; i < count; ++i)
            records().append(residentPage(store(), 16, 12, static_cast<uint8_t>(10 * i)));
    }
    QList<BatchPage>& records() { return TessivoTest::pageRecords(Access::batch(*window)); }
    Tessivo::PageSwapStore& store() { return Access::batch(*window).swapStore(); }

    std::unique_ptr<DesktopWindow> window;
};

// No refresh is requested here, so setCurrentIndex() and pushUndoSnapshot() must both bring the
// action up to date themselves.
TEST_F(WindowBatch, TheUndoActionFollowsTheCurrentPagesSteps)
{
    const QAction* undo = TessivoTest::undoItem(*window);
    addPages(2);
    Access::batch(*window).setCurrentIndex(1);
    Access::batch(*window).pushUndoSnapshot(1);
    EXPECT_TRUE(undo->isEnabled());

    // Not the last page snapshotted: the current one.
    Access::batch(*window).setCurrentIndex(0);
    EXPECT_FALSE(undo->isEnabled());
    Access::batch(*window).pushUndoSnapshot(0);
    EXPECT_TRUE(undo->isEnabled());
}

TEST_F(WindowBatch, CommandsTargetTheCurrentPageOrTheWholeBatch)
{
    EXPECT_TRUE(Access::selectedPageRows(*window).isEmpty());
    EXPECT_TRUE(Access::targetPageRows(*window).isEmpty());
    EXPECT_EQ(Access::defaultExportBaseName(*window), QStringLiteral("Tessivo_Batch"));

    addPages(4);
    // The export name is built from this stem: scan_01 becomes scan_01_Cleaned.
    records()[2].sourceStem = QStringLiteral("scan_01");
    Access::batch(*window).setCurrentIndex(2);
    EXPECT_EQ(Access::selectedPageRows(*window), QList<int>{2});
    EXPECT_EQ(Access::targetPageRows(*window), QList<int>{2});
    EXPECT_EQ(Access::defaultExportBaseName(*window), QStringLiteral("scan_01_Cleaned"));

    Panel::scopeAllRadio(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
        ->setChecked(true);
    EXPECT_EQ(Access::targetPageRows(*window), QList<int>({0, 1, 2, 3}));

    // Page 1 was given no stem, so the name falls back to the generic one, although the all-pages
    // scope still covers page 2.
    Access::batch(*window).setCurrentIndex(1);
    EXPECT_EQ(Access::defaultExportBaseName(*window), QStringLiteral("Tessivo_Batch"));
}

TEST_F(WindowBatch, SelectedRowsComeSortedAndWithinTheBatch)
{
    addPages(8);
    Tessivo::BatchThumbnailList* list =
        TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window);
    for (int i = 0; i < 9; ++i) list->addItem(QString::number(i));  // one stale row
    // Selected out of order, so the ascending result proves the sorting. Row 8 has no page behind
    // it, as 8 pages fill rows 0 to 7, and must be left out.
    for (const int row : {7, 2, 4, 8}) list->item(row)->setSelected(true);
    records()[2].sourceStem = QStringLiteral("scan_01");
    Access::batch(*window).setCurrentIndex(5);

    EXPECT_EQ(Access::selectedPageRows(*window), QList<int>({2, 4, 7}));
    EXPECT_EQ(Access::targetPageRows(*window), QList<int>({2, 4, 7}));
    // Page 5 is current but not selected; the name still comes from the selected page 2.
    EXPECT_EQ(Access::defaultExportBaseName(*window), QStringLiteral("scan_01_Cleaned"));
}

}  // namespace
