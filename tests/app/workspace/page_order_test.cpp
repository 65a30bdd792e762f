/*
 * Checks that reordering, deleting and clearing pages keep the page records, the list widget, the
 * selection and the current page in step. Added pages carry the letters A, B, C and so on, and
 * order() joins them into one string, so "ACEBD" shows a whole arrangement at once. The tests
 * select rows first and then act through a feature method or the window's own button. Document
 * starts, stored page files, autosave and status texts are checked where an action affects them.
 */
#include "app/desktop/desktop_features.h"
#include "tests/app/workspace/batch_fixture.h"
#include "tests/support/desktop/main_window_parts.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

using TessivoTest::Access;

class PageOrder : public TessivoTest::BatchWindowTest {};

TEST_F(PageOrder, SelectedPagesMoveAsOneBlockToTheTargetRow)
{
    struct Row {
        const char* name;
        std::initializer_list<int> selected;
        // A row in the order before the move; the block lands in front of the page there. Selected
        // pages above it leave first and shift it up: with B and D selected and target 2, B goes,
        // the target becomes row 1 of ACE, and the result is ABDCE. Values outside the list are
        // clamped, so 99 means the end and -3 the front.
        int target;
        const char* order;
        // Where the moved block ends up. Its first row must also be the current page and, counted
        // from one, the position in the status text: {3, 4} gives "Reordered 2 page(s) to position
        // 4."
        QList<int> selectedAfter;
    };
    const Row rows[] = {
        {"B and D to the end", {1, 3}, 5, "ACEBD", {3, 4}},
        {"B and D to the front", {1, 3}, 0, "BDACE", {0, 1}},
        {"B and D onto C's upper half", {1, 3}, 2, "ABDCE", {1, 2}},
        {"beyond the end", {0}, 99, "BCDEA", {4}},
        {"before the start", {4}, -3, "EABCD", {0}},
    };
    for (const Row& row : rows) {
        // Records and list items run in parallel, so both are emptied before each case adds its
        // five pages.
        records().clear();
        list()->clear();
        addPages(5);
        select(row.selected);
        window->features().pageOrder->reorderSelectedPages(row.target);

        EXPECT_EQ(order(), QString::fromUtf8(row.order)) << row.name;
        EXPECT_EQ(selectedRows(), row.selectedAfter) << row.name;
        EXPECT_EQ(Access::batch(*window).currentIndex(), row.selectedAfter.first()) << row.name;
        EXPECT_EQ(list()->currentRow(), row.selectedAfter.first()) << row.name;
        EXPECT_EQ(window->statusBar()->currentMessage(),
                  QStringLiteral("Reordered %1 page(s) to position %2.")
                      .arg(row.selected.size())
                      .arg(row.selectedAfter.first() + 1))
            << row.name;
        // Items stay in place and show the pages now at their rows.
        EXPECT_EQ(list()->item(0)->text(), QStringLiteral("1 • %1").arg(order().at(0))) << row.name;
    }
    EXPECT_TRUE(Access::batch(*window).hasUnsavedChanges());
    EXPECT_TRUE(Access::batch(*window).autosaveTimer().isActive());
}

// The batch's first page opens a document without a mark, so C gives up its own on reaching row 0.
TEST_F(PageOrder, MovingAStartPageToTheFrontDropsItsMark)
{
    addPages(3);
    records()[2].splitBefore = true;
    select({2});
    window->features().pageOrder->reorderSelectedPages(0);
    EXPECT_EQ(order(), QStringLiteral("CAB"));
    EXPECT_FALSE(records()[0].splitBefore);
}

TEST_F(PageOrder, MoveEarlierAndLaterStopAtTheEnds)
{
    addPages(5);
    select({1});
    TessivoTest::windowPart<QPushButton>(*window, "batchMoveUpButton")->click();
    EXPECT_EQ(order(), QStringLiteral("BACDE"));
    EXPECT_EQ(selectedRows(), QList<int>{0});

    window->features().pageOrder->moveSelectedPagesUp();  // already first
    EXPECT_EQ(order(), QStringLiteral("BACDE"));

    // C and D move as one block past E, turning BACDE into BAECD.
    select({2, 3});
    TessivoTest::windowPart<QPushButton>(*window, "batchMoveDownButton")->click();
    EXPECT_EQ(order(), QStringLiteral("BAECD"));
    EXPECT_EQ(selectedRows(), QList<int>({3, 4}));
    window->features().pageOrder->moveSelectedPagesDown();  // already last
    EXPECT_EQ(order(), QStringLiteral("BAECD"));

    // The page at row 4 has room to move up, so the unchanged order comes from the busy state and
    // not from the end of the list.
    Access::setBusy(*window, true);
    select({4});
    window->features().pageOrder->moveSelectedPagesUp();
    EXPECT_EQ(order(), QStringLiteral("BAECD"));
}

TEST_F(PageOrder, DeletingADocumentStartPassesItToTheNextPage)
{
    addPages(5);
    records()[2].splitBefore = true;
    records()[2].customDocName = QStringLiteral("Invoices");
    // With no name of its own, D is free to take over "Invoices" along with the start mark.
    records()[3].customDocName = QString();
    // The ids are read before the deletion, because D then slides from row 3 to row 2 and C's
    // record is gone.
    const qint64 deletedId = records()[2].swapId;
    const qint64 keptId = records()[3].swapId;
    select({2});

    window->features().pageOrder->deleteSelectedPages();
    EXPECT_EQ(order(), QStringLiteral("ABDE"));
    EXPECT_EQ(list()->count(), 4);
    EXPECT_TRUE(records()[2].splitBefore);
    EXPECT_EQ(records()[2].customDocName, QStringLiteral("Invoices"));
    EXPECT_FALSE(QFile::exists(store().pristinePath(deletedId)));
    EXPECT_TRUE(QFile::exists(store().pristinePath(keptId)));
    EXPECT_EQ(Access::batch(*window).currentIndex(), 2);
    EXPECT_EQ(list()->item(2)->text(), QStringLiteral("✂ Invoices\n3 • D"));
    // One mark makes two documents: A and B before it, D and E from it on.
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(*window, "batchPageCount")->text(),
              QStringLiteral("4 Pages • 2 Docs"));
}

// Mark and name pass on separately. In the second case C receives B's start mark but keeps
// "Receipts" instead of taking "Invoices".
TEST_F(PageOrder, DeletingKeepsAStartAndNameTheNextPageHasOfItsOwn)
{
    struct Row {
        const char* name;
        bool nextStarts;
        const char* nextName;
        bool expectedStart;
        const char* expectedName;
    };
    const Row rows[] = {
        {"next page starts its own document", true, "Receipts", true, "Receipts"},
        {"next page has only a name", false, "Receipts", true, "Receipts"},
    };
    for (const Row& row : rows) {
        records().clear();
        list()->clear();
        addPages(3);
        records()[1].splitBefore = true;
        records()[1].customDocName = QStringLiteral("Invoices");
        records()[2].splitBefore = row.nextStarts;
        records()[2].customDocName = QString::fromUtf8(row.nextName);
        select({1});
        window->features().pageOrder->deleteSelectedPages();
        // Stops the test on a wrong order, since the checks below index row 1, where C should now
        // be.
        ASSERT_EQ(order(), QStringLiteral("AC")) << row.name;
        EXPECT_EQ(records()[1].splitBefore, row.expectedStart) << row.name;
        EXPECT_EQ(records()[1].customDocName, QString::fromUtf8(row.expectedName)) << row.name;
    }
}

// Unlike clearing, deleting a full selection puts no question to the user. The current index rests
// at 0 even though no page is left.
TEST_F(PageOrder, DeletingEveryPageEmptiesTheBatchWithoutAsking)
{
    addPages(3);
    records()[1].splitBefore = true;
    select({0, 1, 2});
    TessivoTest::windowPart<QPushButton>(*window, "batchDeleteButton")->click();
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(Access::batch(*window).currentIndex(), 0);
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(*window, "engineStatusLabel")->text(),
              QStringLiteral("Batch cleared • Ready"));
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(PageOrder, ClearingAsksFirstAndThenDropsTheWholeSession)
{
    addPages(3);
    const qint64 id = records()[0].swapId;
    // Set by hand so that the check after clearing proves the flag was reset; the autosave timer
    // is started below for the same reason.
    Access::batch(*window).setUnsavedChanges(true);

    prompts.answer(QStringLiteral("No"));
    window->features().pageOrder->clearPages();
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Clear All Pages"));
    EXPECT_EQ(prompts.asked()[0].text,
              QStringLiteral("Discard all 3 page(s) in the current batch?"));
    EXPECT_EQ(records().size(), 3);

    Access::setBusy(*window, true);
    window->features().pageOrder->clearPages();  // refused without a question
    Access::setBusy(*window, false);
    // Still the one question from the declined attempt, so the busy call asked nothing.
    EXPECT_EQ(prompts.asked().size(), 1);

    prompts.answer(QStringLiteral("Yes"));
    Access::batch(*window).autosaveTimer().start();
    TessivoTest::windowPart<QPushButton>(*window, "batchClearAllButton")->click();
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(Access::batch(*window).hasUnsavedChanges());
    EXPECT_FALSE(Access::batch(*window).autosaveTimer().isActive());
    // Clearing also removes the stored file of a page, looked up by the id saved while its record
    // existed.
    EXPECT_FALSE(QFile::exists(store().pristinePath(id)));
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(*window, "batchPageCount")->text(),
              QStringLiteral("0 Pages"));
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(*window, "engineStatusLabel")->text(),
              QStringLiteral("Batch cleared • Ready"));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("All pages cleared from batch queue."));
}

}  // namespace
