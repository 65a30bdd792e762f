// The export as the window's task: the GUI thread keeps turning its event loop while pages
// are encoded, a cancel or a closed window leaves no output file and the batch as it was,
// nothing else long starts meanwhile, and pages without OCR are recognised off the GUI
// thread without a nested event loop.

#include "app/desktop/desktop_features.h"
#include "app/tools/export/unified_export_options.h"
#include "platform/ocr/system_ocr_cancel.h"
#include "tests/app/tools/export_fixture.h"
#include "tests/core/writers/pdf_test_files.h"
#include "tests/support/desktop/event_loop_probe.h"
#include "tests/support/desktop/page_engine_scope.h"
#include "tests/support/desktop/progress_cancel.h"
#include "tests/support/desktop/search_redaction_runs.h"
#include "tests/support/desktop/watched_recogniser.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>

namespace {

using Tessivo::BatchPage;
using Tessivo::MainWindowTestAccess;
using Tessivo::UnifiedExportOptions;
using namespace TessivoTest;
namespace fs = std::filesystem;

class ExportTaskTest : public ExportTest {
protected:
    // `count` pages of 850 x 1100 px (a letter page at 100 dpi), page i reading "Page<i+1>".
    void addLargePages(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString word = QStringLiteral("Page%1").arg(i + 1);
            records().append(
                makeBatchPage(i + 1, drawTextPage(QSize(850, 1100), word, QRect(50, 100, 750, 120)),
                              {word}, 100));
        }
    }
    QString status() { return window().statusBar()->currentMessage(); }
    UnifiedExportOptions optionsFor(int kind, const fs::path& path, bool split = false)
    {
        UnifiedExportOptions options;
        options.kind = kind;
        options.splitDocuments = split;
        options.pageFilePrefix = QStringLiteral("Doc");
        options.outputPath = QString::fromStdString(path.string());
        return options;
    }
};

TEST_F(ExportTaskTest, TheEventLoopKeepsTurningWhilePagesAreEncoded)
{
    constexpr int kPages = 40;
    addLargePages(kPages);
    window().show();
    struct Row {
        const char* name;
        int kind;
        const char* file;
    };
    const Row rows[] = {{"PDF", 0, "out.pdf"}, {"TIFF", 1, "out.tif"}, {"page files", 2, "pages"}};
    for (const Row& row : rows) {
        expectCompletion();
        EventLoopProbe probe;
        run(optionsFor(row.kind, folder(row.name) / row.file));
        // Encoding runs beside the event loop, which passes many times per page; an export
        // on the GUI thread passes about twice per page, when it shows its progress.
        EXPECT_GE(probe.turns(), 10 * kPages) << row.name;
        std::cout << row.name << ": " << probe.turns() << " event-loop passes, longest gap "
                  << probe.longestGapMs() << " ms\n";
        EXPECT_FALSE(completion.isEmpty()) << row.name;
    }
}

// A cancel while a page is being recognised reaches the recognition itself (the operating
// system's OCR worker is killed on that flag), so the export stops without waiting for the
// page, writes no file and says so.
TEST_F(ExportTaskTest, ACancelReachesThePageBeingRecognised)
{
    addLargePages(3);
    for (BatchPage& page : records()) page.ocrValid = false;
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    std::atomic<bool> entered{false};
    std::atomic<bool> sawCancel{false};
    const EngineScope engine([&](const QImage&, const Tessivo::OcrSettings&, const QList<QRect>&) {
        entered = true;
        std::unique_lock lock(mutex);
        // Held until cancelled, or until the test gives up on seeing the cancel.
        while (!released && !TessivoCore::system_ocr_cancelled())
            wake.wait_for(lock, std::chrono::milliseconds(5));
        sawCancel = TessivoCore::system_ocr_cancelled();
        return Tessivo::OcrPageResult{};
    });
    const fs::path out = folder("ocr");
    UnifiedExportOptions options = optionsFor(0, out / "out.pdf");
    options.runOcr = true;
    window().show();
    window().features().exporting->execute(options);
    ASSERT_TRUE(MainWindowTestAccess::longTaskRunning(window()));
    // The user's Cancel once the page is being read; the turn after it lets the engine go.
    bool cancelled = false;
    QTimer canceller;
    canceller.setInterval(0);
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (cancelled) {
            const std::lock_guard lock(mutex);
            released = true;
            return;
        }
        if (!entered) return;
        for (QProgressDialog* dialog : window().findChildren<QProgressDialog*>()) {
            if (!dialog->isVisible()) continue;
            emit dialog->canceled();
            cancelled = true;
        }
    });
    canceller.start();
    MainWindowTestAccess::finishLongTask(window());
    {
        const std::lock_guard lock(mutex);
        released = true;
    }

    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(folder_listing(out).empty());
    EXPECT_EQ(status(), QStringLiteral("PDF export canceled."));
    for (const BatchPage& page : records()) EXPECT_FALSE(page.ocrValid);
}

// Cancelled from the progress dialog or by closing the window after a few pages, the export
// writes no file, says so, and leaves every page as it was.
TEST_F(ExportTaskTest, AStoppedExportLeavesNoFileAndTheBatchAsItWas)
{
    struct Row {
        const char* name;
        int kind;
        bool split;
        bool closeWindow;
        QString message;
    };
    const Row rows[] = {
        {"PDF cancelled", 0, false, false, "PDF export canceled."},
        {"TIFF cancelled", 1, false, false, "TIFF export canceled."},
        {"split PDF cancelled", 0, true, false, "Split PDF export canceled."},
        {"PDF with the window closed", 0, false, true, "PDF export canceled."},
    };
    for (const Row& row : rows) {
        owned = std::make_unique<Tessivo::DesktopWindow>();
        addLargePages(12);
        records()[6].splitBefore = true;
        const QList<BatchPage> before = records();
        MainWindowTestAccess::batch(window()).setUnsavedChanges(true);
        window().show();
        const fs::path out = folder(row.name);
        if (row.closeWindow) prompts.answer(QStringLiteral("Close Without Saving"));

        window().features().exporting->execute(
            optionsFor(row.kind, row.split ? out : out / "out.file", row.split));
        ASSERT_TRUE(MainWindowTestAccess::longTaskRunning(window())) << row.name;
        QTimer closer;
        std::unique_ptr<CancelAt> cancel;
        if (row.closeWindow) {
            closer.setInterval(0);
            QObject::connect(&closer, &QTimer::timeout, [&] {
                for (QProgressDialog* dialog : window().findChildren<QProgressDialog*>())
                    if (dialog->isVisible() && dialog->value() >= 3) {
                        closer.stop();
                        window().close();
                    }
            });
            closer.start();
        } else {
            cancel = std::make_unique<CancelAt>(window(), 3);
        }
        MainWindowTestAccess::finishLongTask(window());

        EXPECT_TRUE(folder_listing(out).empty()) << row.name;
        EXPECT_EQ(status(), row.message) << row.name;
        EXPECT_FALSE(MainWindowTestAccess::busy(window())) << row.name;
        EXPECT_EQ(window().isVisible(), !row.closeWindow) << row.name;
        EXPECT_EQ(MainWindowTestAccess::batch(window()).hasUnsavedChanges(), true) << row.name;
        ASSERT_EQ(records().size(), before.size()) << row.name;
        for (int i = 0; i < before.size(); ++i) {
            MainWindowTestAccess::batch(window()).ensureResident(i);
            EXPECT_EQ(records()[i].swapId, before[i].swapId) << row.name << " " << i;
            EXPECT_EQ(records()[i].bitonal, before[i].bitonal) << row.name << " " << i;
            EXPECT_EQ(records()[i].ocrText, before[i].ocrText) << row.name << " " << i;
        }
    }
}

// While an export runs, another export, a whole-batch page command and a redaction are
// refused (the search studio shows its "Batch Busy" message for the last); the export
// itself ends as it would alone.
TEST_F(ExportTaskTest, NothingElseLongStartsWhileAnExportRuns)
{
    addLargePages(10);
    const fs::path out = folder("first");
    expectCompletion();
    window().features().exporting->execute(optionsFor(0, out / "first.pdf"));
    ASSERT_TRUE(MainWindowTestAccess::busy(window()));

    window().features().exporting->execute(optionsFor(1, out / "second.tif"));
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::AutoDeskewAll);
    EXPECT_EQ(TessivoTest::redactRegions(window(), {{0, {QRect(10, 10, 40, 40)}}}), -1);
    MainWindowTestAccess::finishLongTask(window());

    EXPECT_EQ(folder_listing(out), std::vector<std::string>{"first.pdf"});
    EXPECT_EQ(pdfPageCount(out / "first.pdf"), 10);
    EXPECT_EQ(status(), QStringLiteral("PDF export complete."));
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(records()[i].redactionRects.isEmpty()) << i;
        EXPECT_TRUE(records()[i].undoStack.isEmpty()) << i;
    }
}

TEST_F(ExportTaskTest, PagesWithoutOcrAreRecognisedWithoutANestedEventLoop)
{
    addLargePages(4);
    for (BatchPage& page : records()) page.ocrValid = false;
    const int baseLevel = QThread::currentThread()->loopLevel();
    struct Row {
        const char* name;
        int kind;
        const char* file;
    };
    const Row rows[] = {{"searchable PDF", 0, "out.pdf"}, {"transcript", 3, "out.txt"}};
    for (const Row& row : rows) {
        for (BatchPage& page : records()) page.ocrValid = false;
        TessivoTest::WatchedRecogniser recogniser;
        expectCompletion();
        const fs::path file = folder(row.name) / row.file;
        run(optionsFor(row.kind, file));
        EXPECT_EQ(recogniser.calls, 4) << row.name;
        EXPECT_FALSE(recogniser.onGuiThread) << row.name;
        EXPECT_FALSE(recogniser.timedOut) << row.name;
        EXPECT_EQ(recogniser.deepestLoop, baseLevel) << row.name;
        for (const BatchPage& page : records()) EXPECT_EQ(page.ocrText, "Recognised") << row.name;
        EXPECT_TRUE(fs::exists(file)) << row.name;
    }
}

}  // namespace
