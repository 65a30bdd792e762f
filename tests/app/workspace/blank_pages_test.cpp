/*
 * Runs blank-page removal and the page cleanup panel as window commands, then compares the batch
 * records, page list, status line, undo history and stored files with what each command should
 * leave. The removal tests set the blank flag on the records by hand, so their outcome doesn't
 * hang on image detection. The panel tests queue an answer before the command runs, because the
 * dialog opens inside that command; the answer sets controls, clicks a button by its text and
 * hands back the dialog's result.
 */
#include "tests/app/workspace/page_edit_fixture.h"
#include "tests/support/desktop/main_window_parts.h"

#include "app/workspace/page_cleanup_panel_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

using TessivoTest::Access;
using TessivoTest::pageWithMark;

class BlankPages : public TessivoTest::PageEditTest {
protected:
    // Pages "A".. of which those listed in `blank` are flagged blank.
    void addFlaggedPages(int count, QList<int> blank)
    {
        addPages(count);
        // Indexes are zero-based from the start of the batch, so they fit the new pages only if
        // the batch was empty before.
        for (const int i : blank) records()[i].isBlankCandidate = true;
    }
};

TEST_F(BlankPages, RemovalKeepsDocumentStartsAndNames)
{
    struct Row {
        const char* name;
        int count;
        QList<int> blank;
        QList<int> starts;  // pages with splitBefore before the removal
        const char* order;
        // One entry for each page left, in batch order, so a wrong page count fails this
        // comparison too.
        QList<bool> startsAfter;
        QString nameOfPage4;
        const char* message;
    };
    // In the first row D and E go, and D was both a document start and the named page. F moves
    // from index 5 to index 3 and must take over the start and the name, or it would join the
    // document before it. In the second row the start on B is dropped, because B becomes the first
    // page of the batch.
    const Row rows[] = {
        {"pages 4 and 5 of a document starting at 4",
         6,
         {3, 4},
         {3},
         "ABCF",
         {false, false, false, true},
         QStringLiteral("Invoices"),
         "Detected and removed 2 blank page(s) from the batch."},
        {"a blank first page",
         3,
         {0},
         {1},
         "BC",
         {false, false},
         {},
         "Detected and removed 1 blank page(s) from the batch."},
        {"no blank page",
         2,
         {},
         {},
         "AB",
         {false, false},
         {},
         "No blank pages were detected in the current batch."},
    };
    for (const Row& row : rows) {
        // The rows share one window, so records and list are both emptied to keep one row's pages
        // out of the next.
        records().clear();
        list()->clear();
        addFlaggedPages(row.count, row.blank);
        for (const int i : row.starts) records()[i].splitBefore = true;
        if (row.count == 6) records()[3].customDocName = QStringLiteral("Invoices");
        run(Tessivo::CommandId::RemoveBlankPages);

        EXPECT_EQ(order(), QString::fromUtf8(row.order)) << row.name;
        QList<bool> startsAfter;
        for (const Tessivo::BatchPage& p : records()) startsAfter.append(p.splitBefore);
        EXPECT_EQ(startsAfter, row.startsAfter) << row.name;
        // The shorter rows leave this name empty; they end with two pages, so index 3 would be out
        // of range.
        if (!row.nameOfPage4.isEmpty()) {
            EXPECT_EQ(records()[3].customDocName, row.nameOfPage4) << row.name;
        }
        EXPECT_EQ(list()->count(), records().size()) << row.name;
        EXPECT_EQ(status(), QString::fromUtf8(row.message)) << row.name;
        // The first page left must still have its stored file after other pages were dropped.
        EXPECT_TRUE(QFile::exists(store().pristinePath(records()[0].swapId))) << row.name;
    }
}

TEST_F(BlankPages, RemovingEveryPageClearsTheBatch)
{
    addFlaggedPages(3, {0, 1, 2});
    // Read now, since the record is gone after the removal.
    const qint64 firstId = records()[0].swapId;
    // Starting away from 0 lets the check below show that clearing resets the index.
    Access::batch(*window).setCurrentIndex(2);
    run(Tessivo::CommandId::RemoveBlankPages);
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(Access::batch(*window).currentIndex(), 0);
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(*window, "engineStatusLabel")->text(),
              QStringLiteral("Batch cleared • Ready"));
    EXPECT_FALSE(QFile::exists(store().pristinePath(firstId)));
}

class CleanupPanel : public TessivoTest::PageEditTest {
protected:
    // Answers the next panel: `choose` sets it up, then `button` is clicked.
    void answerPanel(std::function<void(Tessivo::PageCleanupPanelDialog&)> choose,
                     const QString& button)
    {
        // The lambda copies `choose` and `button` because it runs after this method has returned,
        // when the command opens the panel.
        prompts.handleDialog([choose, button](QDialog& dialog) {
            // The cast is to a reference, so a dialog of another type throws std::bad_cast.
            auto& panel = dynamic_cast<Tessivo::PageCleanupPanelDialog&>(dialog);
            choose(panel);
            for (QPushButton* b : panel.findChildren<QPushButton*>())
                if (b->text() == button) b->click();
            return dialog.result();
        });
    }
    static QCheckBox* box(QDialog& panel, const QString& text)
    {
        for (QCheckBox* b : panel.findChildren<QCheckBox*>())
            if (b->text() == text) return b;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    static QRadioButton* checkedRadio(QDialog& panel)
    {
        for (QRadioButton* r : panel.findChildren<QRadioButton*>())
            if (r->isChecked()) return r;
        return nullptr;
    }
};

TEST_F(CleanupPanel, StartsOnTheWholeBatchUnlessSeveralPagesAreSelected)
{
    struct Row {
        const char* name;
        std::initializer_list<int> selected;
        const char* checked;
    };
    const Row rows[] = {
        {"one of five selected", {2}, "All Loaded Pages (5)"},
        {"three of five selected", {0, 2, 4}, "Selected Pages (3)"},
    };
    addPages(5);
    for (const Row& row : rows) {
        select(row.selected);
        QString checked;
        answerPanel(
            [&](Tessivo::PageCleanupPanelDialog& panel) { checked = checkedRadio(panel)->text(); },
            QStringLiteral("Close"));
        run(Tessivo::CommandId::PageCleanupPanel);
        EXPECT_EQ(checked, QString::fromUtf8(row.checked)) << row.name;
    }
    // Closing the panel without applying must leave no undo step on the five pages.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(undoSteps(i), 0);
}

TEST_F(CleanupPanel, AppliesTheChosenOperationsAsOneUndoStepPerPage)
{
    addPage(pageWithMark({200, 150}, {20, 20}, 20));
    addPage(pageWithMark({200, 150}, {80, 60}, 20));
    addPage(pageWithMark({200, 150}, {80, 60}, 20));
    // A new QImage holds uninitialised pixels, so it is filled before use. This is the one page
    // without a mark, which the blank removal at the end should take.
    QImage white(200, 150, QImage::Format_Grayscale8);
    white.fill(Qt::white);
    addPage(white);
    select({0, 1});
    Access::batch(*window).setCurrentIndex(0);
    // Gives page 0 an undo step of its own before the panel runs.
    zone(Tessivo::ViewerTool::Redact, QRect(150, 100, 20, 20));
    answerPanel(
        [](Tessivo::PageCleanupPanelDialog& panel) {
            // The combo boscs are told apart by their order among the panel's children.
            panel.findChildren<QComboBox*>()[0]->setCurrentIndex(2);  // style
            box(panel, QStringLiteral("Clean Dark Scanner Borders"))->setChecked(true);
            box(panel, QStringLiteral("Suppress Duplex Bleed-Through"))->setChecked(true);
        },
        QStringLiteral("Apply && Close"));
    run(Tessivo::CommandId::PageCleanupPanel);

    // Page 0 has the redaction step and the panel step, page 1 the panel step alone, and the
    // unselected pages 2 and 3 have none. A style and two cleanups applied together still count as
    // one step.
    EXPECT_EQ(QList<int>({undoSteps(0), undoSteps(1), undoSteps(2), undoSteps(3)}),
              QList<int>({2, 1, 0, 0}));
    EXPECT_EQ(QList<int>({page(0).styleIndex, page(1).styleIndex, page(2).styleIndex}),
              QList<int>({2, 2, 0}));
    EXPECT_EQ(Access::styleIndex(*window), 2);
    // The earlier redaction must still be there after the panel has reworked the page.
    EXPECT_TRUE(TessivoTest::allBlack(page(0).original, QRect(150, 100, 20, 20)));
    EXPECT_EQ(status(), QStringLiteral("Applied Page Cleanup & Style settings."));

    // One undo brings back the page before the panel, style included.
    run(Tessivo::CommandId::UndoPageEdit);
    EXPECT_EQ(page(0).styleIndex, 0);
    EXPECT_EQ(undoSteps(0), 1);

    // With blank removal chosen, its report ends the apply.
    select({});
    answerPanel(
        [](Tessivo::PageCleanupPanelDialog& panel) {
            box(panel, QStringLiteral("Remove Blank Pages from Batch"))->setChecked(true);
        },
        QStringLiteral("Apply && Close"));
    run(Tessivo::CommandId::PageCleanupPanel);
    EXPECT_EQ(records().size(), 3);
    EXPECT_EQ(status(), QStringLiteral("Detected and removed 1 blank page(s) from the batch."));
}

TEST_F(CleanupPanel, WithoutPagesItOnlyStoresTheDefaults)
{
    answerPanel(
        [](Tessivo::PageCleanupPanelDialog& panel) {
            panel.findChildren<QComboBox*>()[2]->setCurrentIndex(3);  // despeckle
        },
        QStringLiteral("Apply (Keep Open)"));
    run(Tessivo::CommandId::PageCleanupPanel);
    // With no page to change, the choice is read back from the window's own despeckle setting.
    EXPECT_EQ(Access::despeckleIndex(*window), 3);
    EXPECT_EQ(status(), QStringLiteral(
                            "Saved default Style and Auto-Cleanup settings for upcoming imports."));
}

}  // namespace
