// The document summary and the auto-split read their pages on the window's task: the window
// turns its event loop while a slow recogniser reads, nothing else long starts meanwhile, and
// a cancel keeps the pages read before it and changes nothing else.

#include "app/desktop/desktop_features.h"
#include "app/workspace/split_batch_dialog.h"
#include "tests/app/workspace/page_edit_fixture.h"
#include "tests/app/workspace/split_rule_entry.h"
#include "tests/support/desktop/event_loop_probe.h"
#include "tests/support/desktop/progress_cancel.h"
#include "tests/support/desktop/search_redaction_runs.h"
#include "tests/support/desktop/watched_recogniser.h"

#include <QDialog>
#include <QMetaObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

#include <iostream>

namespace {

using TessivoTest::Access;

enum class Reader { Summary, HeaderKeywords, Barcodes };

struct ReaderRow {
    const char* name;
    Reader reader;
    int readToTheEnd;    // pages the recogniser reads when the run ends by itself
    int readBeforeStop;  // ... and when it is cancelled on the third page
    const char* done;    // the status at the end
    const char* cancelled;
};

void PrintTo(const ReaderRow& row, std::ostream* out)
{
    *out << row.name;
}

constexpr int kPages = 4;

class ReadingTasks : public TessivoTest::PageEditTest,
                     public testing::WithParamInterface<ReaderRow> {
protected:
    void SetUp() override
    {
        PageEditTest::SetUp();
        for (int i = 0; i < kPages; ++i)
            addPage(TessivoTest::pageWithMark(QSize(120, 90), QPoint(20 + 10 * i, 40)));
        records()[2].splitBefore = true;
        records()[2].customDocName = QStringLiteral("Kept");
        Access::batch(*window).setSplitPrefix(QStringLiteral("Old"));
        for (int i = 0; i < kPages; ++i) before.append(TessivoTest::PageState(page(i)));
    }

    // Starts the row's command as the user would and returns as soon as the command does;
    // `opensDialog`: the summary's dialog is expected at the end.
    void start(bool opensDialog)
    {
        const Reader reader = GetParam().reader;
        if (reader == Reader::Summary) {
            if (opensDialog) prompts.handleDialog([](QDialog&) { return int(QDialog::Accepted); });
            window->features().summary->summarize();
            return;
        }
        Tessivo::SplitRule rule;
        // The recogniser reads "Recognised" in every page's header band.
        rule.mode = reader == Reader::HeaderKeywords ? 2 : 3;
        rule.headerKeyword = QStringLiteral("recognised");
        rule.stemPrefix = QStringLiteral("New");
        prompts.handleDialog([rule](QDialog& dialog) {
            TessivoTest::enterSplitRule(dialog, rule);
            TessivoTest::buttonWithText<QPushButton>(dialog, QStringLiteral("Apply Split Rule"))
                ->click();
            return dialog.result();
        });
        Access::bindings(*window).run(Tessivo::CommandId::SplitBatchDialog);
    }

    // Starts, while the row's command runs, each other long command a user could reach.
    void tryOtherLongWork()
    {
        select({0, 1});
        for (const Tessivo::CommandId command :
             {Tessivo::CommandId::AutoDeskewAll, Tessivo::CommandId::RotateRight,
              Tessivo::CommandId::ApplyStyleToAllPages, Tessivo::CommandId::CopyPageOcrText,
              Tessivo::CommandId::SplitBatchDialog, Tessivo::CommandId::PrintDocument})
            Access::bindings(*window).run(command);
        window->features().summary->summarize();
        EXPECT_EQ(TessivoTest::redactRegions(*window, {{0, {QRect(2, 2, 30, 30)}}}), -1);
    }

    // The starts and stems of every page.
    QStringList marks()
    {
        QStringList rows;
        for (const Tessivo::BatchPage& p : records())
            rows.append((p.splitBefore ? QStringLiteral("|") : QString()) + p.customDocName);
        return rows;
    }

    // Every page's pictures, undo and order as SetUp left them.
    void expectPagesUnedited()
    {
        ASSERT_EQ(records().size(), kPages);
        for (int i = 0; i < kPages; ++i) {
            ASSERT_TRUE(Access::batch(*window).ensureResident(i));
            const TessivoTest::PageState now(page(i));
            EXPECT_EQ(now.original, before[i].original) << i;
            EXPECT_EQ(now.bitonal, before[i].bitonal) << i;
            EXPECT_EQ(undoSteps(i), 0) << i;
            EXPECT_EQ(page(i).sourceName, QStringLiteral("P%1").arg(i + 1));
        }
    }

    int pagesRead()
    {
        int read = 0;
        for (int i = 0; i < kPages; ++i)
            read += page(i).ocrValid && page(i).ocrText == QStringLiteral("Recognised") ? 1 : 0;
        return read;
    }

    QList<TessivoTest::PageState> before;
};

TEST_P(ReadingTasks, TheWindowTurnsWhileSlowPagesAreReadAndOtherLongWorkIsRefused)
{
    const ReaderRow& row = GetParam();
    const int baseLevel = QThread::currentThread()->loopLevel();
    TessivoTest::WatchedRecogniser recogniser;
    TessivoTest::EventLoopProbe probe;

    start(true);
    ASSERT_TRUE(Access::longTaskRunning(*window)) << "the command read its pages before returning";
    EXPECT_TRUE(Access::busy(*window));
    tryOtherLongWork();
    Access::finishLongTask(*window);
    std::cout << row.name << ": longest GUI-thread gap " << probe.longestGapMs() << " ms\n";

    EXPECT_EQ(recogniser.calls, row.readToTheEnd);
    EXPECT_FALSE(recogniser.onGuiThread);
    EXPECT_FALSE(recogniser.timedOut);
    EXPECT_EQ(recogniser.deepestLoop, baseLevel);
    EXPECT_EQ(pagesRead(), row.readToTheEnd);
    expectPagesUnedited();
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_TRUE(status().startsWith(QString::fromUtf8(row.done))) << status().toStdString();
    EXPECT_FALSE(Access::busy(*window));
    if (row.reader == Reader::HeaderKeywords) {
        EXPECT_EQ(marks(), (QStringList{"", "|", "|", "|"}));
    }
}

TEST_P(ReadingTasks, ACancelKeepsThePagesReadBeforeItAndChangesNothingElse)
{
    const ReaderRow& row = GetParam();
    const QStringList marksBefore = marks();
    TessivoTest::WatchedRecogniser recogniser;
    {
        // Cancels once the third page is under way.
        const TessivoTest::CancelAt cancel(*window, 2);
        start(false);
        Access::finishLongTask(*window);
    }

    EXPECT_EQ(recogniser.calls, row.readBeforeStop);
    EXPECT_FALSE(recogniser.onGuiThread);
    EXPECT_EQ(pagesRead(), row.readBeforeStop);
    expectPagesUnedited();
    EXPECT_EQ(marks(), marksBefore);
    EXPECT_EQ(Access::batch(*window).splitPrefix(), QStringLiteral("Old"));
    EXPECT_EQ(status(), QString::fromUtf8(row.cancelled));
    EXPECT_FALSE(Access::busy(*window));
    EXPECT_TRUE(window->findChildren<QProgressDialog*>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ReadingTasks,
    testing::Values(ReaderRow{"Summary", Reader::Summary, kPages, 3,
                              "Offline document summary ready.", "Document summary canceled."},
                    ReaderRow{"HeaderKeywords", Reader::HeaderKeywords, kPages, 3,
                              "Auto-Split complete: batch divided into 4 separate document(s).",
                              "Auto-Split canceled — kept previous document boundaries."},
                    ReaderRow{"Barcodes", Reader::Barcodes, 0, 0,
                              "Auto-Split complete: batch divided into 1 separate document(s).",
                              "Auto-Split canceled — kept previous document boundaries."}),
    [](const testing::TestParamInfo<ReaderRow>& info) { return std::string(info.param.name); });

}  // namespace
