#include "tests/app/workspace/page_edit_fixture.h"

#include "app/shell/batch/redaction_rects.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "core/imaging/qt/stamp/stamp_renderer.h"
#include "core/imaging/qt/stamp/stamp_settings.h"
#include "core/imaging/qt/swap/swap_file_access.h"
#include "tests/app/shell/viewer/document_viewer_test_access.h"
#include "tests/support/desktop/crashed_session_copy.h"
#include "tests/support/desktop/event_loop_probe.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/page_inspector_test_access.h"
#include "tests/support/desktop/swap_file_opens.h"
#include "tests/support/synthetic_text_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

using Tessivo::DocumentViewerTestAccess;
using TessivoTest::Access;
using TessivoTest::PageState;

// A page of text lines turned by `angle` degrees, 600 x 500 pixels at 100 dpi.
QImage textPage(double angle)
{
    return Tessivo::imageFromGrayBuffer(TessivoTest::make_text_page(600, 500, angle, {100}));
}

class LongPageCommands : public TessivoTest::PageEditTest {
protected:
    // `count` pages, every third straight, the others turned by 2 degrees.
    void addTextPages(int count)
    {
        const QImage straight = textPage(0.0);
        const QImage skewed = textPage(2.0);
        for (int i = 0; i < count; ++i) addPage(i % 3 == 0 ? straight : skewed);
    }
    // Starts the feature command `id` as a menu would; true when it is still running when
    // the command returns.
    bool start(Tessivo::CommandId id)
    {
        Access::bindings(*window).run(id);
        return Access::busy(*window);
    }
    void waitWhileBusy()
    {
        while (Access::busy(*window)) QCoreApplication::processEvents();
    }
    // Shows the window, starts the feature command `command` and closes the window
    // (without saving) once `steps` pages are done, as a user would mid-run; returns when the
    // run has ended.
    void closeDuring(Tessivo::CommandId command, int steps)
    {
        window->show();
        prompts.answer(QStringLiteral("Close Without Saving"));
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (TessivoTest::windowPart<QProgressBar>(*window, "watchProgressBar")->value() < steps)
                return;
            closer.stop();
            window->close();
        });
        closer.start();
        start(command);
        waitWhileBusy();
        closer.stop();
    }
    // Page `index`'s grey original and planes as its state file holds them; empty when the
    // file cannot be read.
    PageState storedState(int index)
    {
        Tessivo::SwapPageState state;
        Tessivo::BatchPage stored = page(index);
        if (!store().loadPageState(page(index).swapId, state)) state = {};
        stored.original = state.gray;
        stored.scanOutput.map = state.scanMap;
        stored.bitonal = state.bitonal;
        return PageState(stored);
    }
};

// The Bates text the quick stamp gives the `number`th page it stamps, with the stored
// settings of a fresh session.
QString batesText(int number)
{
    return QStringLiteral("DOC-2026-%1").arg(number, 6, 10, QLatin1Char('0'));
}

// Whether page `p` (its grey original and planes in `state`) shows `before` with the
// `number`th stamp burnt in and nothing else: the grey page as renderStamp draws it (its
// redactions burnt in again), both planes and the levels as before outside the stamp's box,
// and inside it the stamp's ink on white, black where a redaction lies.
testing::AssertionResult showsStamp(const Tessivo::BatchPage& p, const PageState& state,
                                    const PageState& before, int number)
{
    const Tessivo::StampSettings look = Tessivo::loadStampSettings();
    if (!look.whiteBackingBox) return testing::AssertionFailure() << "the box is not white";
    QImage expected = Tessivo::renderStamp(before.original, batesText(number), look, p.dpi);
    Tessivo::burnRectsIntoImage(expected, p.redactionRects);
    if (state.original != expected)
        return testing::AssertionFailure() << "the grey page is not stamp " << number;
    const Tessivo::StampImprint stamp =
        Tessivo::stampImprint(before.original.size(), batesText(number), look, p.dpi);
    const QRect box(stamp.origin, stamp.ink.size());
    if (const int outside = TessivoTest::changedOutside(before, state, box))
        return testing::AssertionFailure() << outside << " pixels changed outside the stamp";
    if (state.levels != before.levels) return testing::AssertionFailure() << "the levels moved";
    const int width = before.original.width();
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const bool redacted = std::any_of(p.redactionRects.cbegin(), p.redactionRects.cend(),
                                              [&](const QRect& r) { return r.contains(x, y); });
            const uchar want = redacted ? 0 : stamp.ink.constScanLine(y - box.y())[x - box.x()];
            const size_t i = static_cast<size_t>(y) * width + x;
            if (state.bitonal[i] != want || state.map[i] != want)
                return testing::AssertionFailure()
                       << "the planes differ from the stamp at " << x << "," << y;
        }
    return testing::AssertionSuccess();
}

TEST_F(LongPageCommands, TheWindowKeepsProcessingEventsThroughAHundredPageCommand)
{
    struct Row {
        const char* name;
        Tessivo::CommandId command;
        const char* message;  // empty: starts with `prefix` and names the 100 pages
        const char* prefix;
    };
    const Row rows[] = {
        {"deskew", Tessivo::CommandId::AutoDeskewAll,
         "Auto-Deskew complete: straightened 66 of 100 page(s).", ""},
        {"style", Tessivo::CommandId::ApplyStyleToAllPages, "",
         "Applied Style, Stroke, Despeckle, and Threshold ("},
    };
    addTextPages(100);
    window->show();
    for (const Row& row : rows) {
        TessivoTest::EventLoopProbe probe;
        EXPECT_TRUE(start(row.command)) << row.name;
        waitWhileBusy();
        // Each page is computed while the GUI thread goes on with its events, which pass
        // many times per page; a run that keeps the thread passes about once per page.
        EXPECT_GE(probe.turns(), 500) << row.name;
        std::cout << row.name << ": " << probe.turns() << " passes, longest gap "
                  << probe.longestGapMs() << " ms\n";
        if (*row.message)
            EXPECT_EQ(status(), QString::fromUtf8(row.message)) << row.name;
        else
            EXPECT_TRUE(status().startsWith(QString::fromUtf8(row.prefix)) &&
                        status().contains(QStringLiteral("to all 100 pages")))
                << status().toStdString();
        EXPECT_FALSE(
            TessivoTest::windowPart<QProgressBar>(*window, "watchProgressBar")->isVisible())
            << row.name;
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(undoSteps(i), i % 3 == 0 ? 1 : 2) << i;
}

// While a batch command works through the other pages, the inspector's threshold shows the
// current page's at every turn of the event loop, not the page being worked on.
TEST_F(LongPageCommands, TheThresholdShownStaysTheCurrentPagesThroughABatchCommand)
{
    addTextPages(6);
    for (int i = 0; i < 6; ++i) page(i).currentThreshold = 80 + 15 * i;
    window->show();
    Access::showCurrentRow(*window, 1);
    QLabel* shown = Tessivo::PageInspectorTestAccess::thresholdValueLabel(
        *TessivoTest::windowPart<Tessivo::PageInspector>(*window));
    QStringList wrong;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString current = QString::number(page(1).currentThreshold);
        if (shown->text() != current && !wrong.contains(shown->text()))
            wrong << shown->text() + QStringLiteral(" instead of ") + current;
    });
    watch.start();
    ASSERT_TRUE(start(Tessivo::CommandId::AutoDeskewAll));
    waitWhileBusy();
    watch.stop();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral(", ")).toStdString();
}

TEST_F(LongPageCommands, EachPageTakesTheThumbnailsAndFlagsOfItsNewPlanes)
{
    // Made on the computing thread beside the planes: stale values must not survive, and
    // each page's must be what its own new images give.
    QImage white(600, 500, QImage::Format_Grayscale8);
    white.fill(255);
    addPage(textPage(2.0));
    addPage(white);
    addPage(textPage(0.0));
    for (int i = 0; i < 3; ++i) {
        thumbnails().remove(page(i).swapId);
        page(i).isBlankCandidate = i != 1;
    }
    ASSERT_TRUE(start(Tessivo::CommandId::ApplyStyleToAllPages));
    waitWhileBusy();

    for (int i = 0; i < 3; ++i) {
        const Tessivo::BatchPage& now = page(i);
        const Tessivo::PageDerivedData fresh = Tessivo::PageBatch::deriveData(
            now.original, true, now.bitonalImage, now.bitonal, now.original.size());
        const QPixmap original = thumbnails().original(now.swapId);
        EXPECT_EQ(now.isBlankCandidate, i == 1) << i;
        EXPECT_EQ(now.hasPatchHeader, fresh.hasPatchHeader) << i;
        EXPECT_FALSE(original.isNull()) << i;
        EXPECT_EQ(original.toImage(), QPixmap::fromImage(fresh.originalThumbnail).toImage()) << i;
        EXPECT_EQ(thumbnails().bitonal(now.swapId).toImage(),
                  QPixmap::fromImage(fresh.bitonalThumbnail).toImage())
            << i;
        EXPECT_EQ(now.bitonalImage.size(), now.original.size()) << i;
    }
    // Different pages, different thumbnails: none was taken from another page.
    EXPECT_NE(thumbnails().bitonal(page(0).swapId).toImage(),
              thumbnails().bitonal(page(1).swapId).toImage());
}

TEST_F(LongPageCommands, PagesAreReadAndWrittenOnTheComputingThreadOnly)
{
    using Tessivo::SwapFileAccess;
    struct Row {
        const char* name;
        Tessivo::CommandId command;
        int changed;  // pages the command changes: deskew leaves the straight third alone
    };
    const Row rows[] = {{"deskew", Tessivo::CommandId::AutoDeskewAll, 20},
                        {"style", Tessivo::CommandId::ApplyStyleToAllPages, 30},
                        {"stamp", Tessivo::CommandId::QuickStampBatch, 30}};
    constexpr int kPages = 30;
    constexpr int kEvicted = kPages - Tessivo::kMaxResidentPages;
    addTextPages(kPages);
    // As intake leaves a batch: pages 1 to 18 only in their state files, the resident ones
    // newer than theirs (none written yet), so the commands read pages back and evict dirty
    // ones as they go.
    Access::batch(*window).evictResident(0);
    for (const Row& row : rows) {
        QList<QImage> before;
        QList<int> stepsBefore;
        for (int i = 0; i < kPages; ++i) {
            Tessivo::SwapPageState state;
            if (!page(i).resident) {
                ASSERT_TRUE(store().loadPageState(page(i).swapId, state)) << i;
            }
            before.append(page(i).resident ? page(i).original : state.gray);
            stepsBefore.append(undoSteps(i));
        }
        {
            const TessivoTest::SwapFileOpens watch;
            start(row.command);
            waitWhileBusy();

            // The GUI thread opens none of the page files: the undo files, the state files read
            // back and the states written for the edited and the evicted pages.
            for (const TessivoTest::SwapFileOpens::Open& open : watch.opens())
                EXPECT_FALSE(open.guiThread) << row.name << ": " << open.name.toStdString();
            EXPECT_GE(watch.count("state_", SwapFileAccess::Read, false), kEvicted) << row.name;
            EXPECT_EQ(watch.count("undo_", SwapFileAccess::Write, false), row.changed) << row.name;
            EXPECT_GE(watch.count("pending_", SwapFileAccess::Write, false), row.changed)
                << row.name;
        }

        // Undo stays exact: each changed page's new step holds its original before the run.
        int changed = 0;
        for (int i = 0; i < kPages; ++i) {
            if (undoSteps(i) == stepsBefore[i]) continue;
            ++changed;
            const Tessivo::PageUndoEntry& step = page(i).undoStack.last();
            EXPECT_EQ(Tessivo::readRawGray(store().undoPath(page(i).swapId, step.version)),
                      before[i])
                << row.name << " page " << i;
            EXPECT_EQ(step.originalSize, before[i].size()) << row.name << " page " << i;
        }
        EXPECT_EQ(changed, row.changed) << row.name;
    }

    // A page not dirty holds what its state file holds; no pending file is left behind.
    int clean = 0;
    for (int i = 0; i < kPages; ++i) {
        if (!page(i).resident || page(i).dirty) continue;
        ++clean;
        Tessivo::SwapPageState state;
        ASSERT_TRUE(store().loadPageState(page(i).swapId, state)) << i;
        EXPECT_EQ(state.gray, page(i).original) << i;
        EXPECT_EQ(state.scanMap, page(i).scanOutput.map) << i;
        EXPECT_EQ(state.bitonal, page(i).bitonal) << i;
    }
    EXPECT_GT(clean, 0);
    const QDir folder(store().sessionFolder());
    EXPECT_TRUE(folder.entryList({QStringLiteral("pending_*")}, QDir::Files).isEmpty());
    int steps = 0;
    for (int i = 0; i < kPages; ++i) steps += undoSteps(i);
    EXPECT_EQ(folder.entryList({QStringLiteral("undo_*")}, QDir::Files).size(), steps);
}

TEST_F(LongPageCommands, AStampRunMarksOnlyEachStampAndStoresEachPageAsItShowsIt)
{
    // Pages resident and evicted, some redacted under the stamp's corner: whichever way a
    // page comes to its step, its planes take its stamp and nothing else, and the state the
    // step wrote is the page it shows.
    constexpr int kPages = 16;
    const QRect redaction(400, 400, 200, 100);
    for (int i = 0; i < kPages; ++i) {
        QImage image = textPage(i % 2 == 0 ? 0.0 : 2.0);
        if (i % 3 == 1) Tessivo::burnRectsIntoImage(image, {redaction});
        addPage(image);
        if (i % 3 == 1) page(i).redactionRects = {redaction};
    }
    Access::batch(*window).evictResident(0);
    QList<PageState> before;
    for (int i = 0; i < kPages; ++i)
        before.append(page(i).resident ? PageState(page(i)) : storedState(i));
    ASSERT_FALSE(page(1).resident);
    ASSERT_TRUE(page(kPages - 1).resident);

    ASSERT_TRUE(start(Tessivo::CommandId::QuickStampBatch));
    waitWhileBusy();

    for (int i = 0; i < kPages; ++i) {
        const PageState stored = storedState(i);
        EXPECT_TRUE(showsStamp(page(i), stored, before[i], i + 1)) << "page " << i;
        if (page(i).resident) {
            EXPECT_FALSE(page(i).dirty) << "page " << i;
            const PageState shown(page(i));
            EXPECT_EQ(shown.original, stored.original) << "page " << i;
            EXPECT_EQ(shown.map, stored.map) << "page " << i;
            EXPECT_EQ(shown.bitonal, stored.bitonal) << "page " << i;
            EXPECT_EQ(page(i).bitonalImage,
                      Tessivo::imageFromGrayBuffer(
                          {stored.bitonal, stored.original.width(), stored.original.height()}))
                << "page " << i;
        }
        if (i % 3 == 1) {
            EXPECT_TRUE(TessivoTest::allBlack(stored.original, redaction)) << "page " << i;
        }
    }

    for (int i = 0; i < kPages; ++i) {
        Access::batch(*window).setCurrentIndex(i);
        run(Tessivo::CommandId::UndoPageEdit);
        EXPECT_EQ(page(i).original, before[i].original) << "page " << i;
        EXPECT_EQ(undoSteps(i), 0) << "page " << i;
    }
}

TEST_F(LongPageCommands, ACancelledStampRunLeavesTheLaterPagesAloneAndNumbersTheStampedInOrder)
{
    constexpr int kPages = 10;
    addTextPages(kPages);
    QList<PageState> before;
    for (int i = 0; i < kPages; ++i) before.append(PageState(page(i)));

    closeDuring(Tessivo::CommandId::QuickStampBatch, 3);

    int done = 0;
    while (done < kPages && undoSteps(done) > 0) ++done;
    EXPECT_GE(done, 3);
    EXPECT_LT(done, kPages);
    for (int i = 0; i < kPages; ++i) {
        if (i < done) {
            // Stamped whole, its numbers from the first on, and stored as it shows.
            EXPECT_EQ(undoSteps(i), 1) << "page " << i;
            EXPECT_TRUE(showsStamp(page(i), PageState(page(i)), before[i], i + 1)) << "page " << i;
            EXPECT_TRUE(showsStamp(page(i), storedState(i), before[i], i + 1)) << "page " << i;
            continue;
        }
        const PageState after(page(i));
        EXPECT_EQ(undoSteps(i), 0) << "page " << i;
        EXPECT_EQ(after.original, before[i].original) << "page " << i;
        EXPECT_EQ(after.map, before[i].map) << "page " << i;
        EXPECT_EQ(after.bitonal, before[i].bitonal) << "page " << i;
    }
    const QDir folder(store().sessionFolder());
    EXPECT_TRUE(folder.entryList({QStringLiteral("pending_*")}, QDir::Files).isEmpty());
}

TEST_F(LongPageCommands, AStateFileAStepReplacesIsFreedByTheComputingThread)
{
    // Freeing a page-sized file holds the thread that drops its last name for tens of
    // milliseconds on a filesystem that discards freed blocks: the GUI thread's commit must
    // only drop a name, and the computing thread the last one.
    constexpr int kPages = 16;
    addTextPages(kPages);
    Access::batch(*window).evictResident(0);
    QList<QImage> stored;
    for (int i = 0; i < kPages; ++i) {
        Tessivo::SwapPageState state;
        stored.append(store().loadPageState(page(i).swapId, state) ? state.gray : QImage());
    }
    int committed = 0;
    QObject::connect(&Access::batch(*window), &Tessivo::PageBatch::pageChanged, window.get(),
                     [&](int row) {
                         if (stored[row].isNull()) return;
                         ++committed;
                         Tessivo::SwapPageState old;
                         EXPECT_TRUE(Tessivo::PageSwapStore::loadPageStateFile(
                             store().retiredStatePath(page(row).swapId), old))
                             << row;
                         EXPECT_EQ(old.gray, stored[row]) << row;
                     });
    start(Tessivo::CommandId::ApplyStyleToAllPages);
    waitWhileBusy();
    QThreadPool::globalInstance()->waitForDone();

    EXPECT_GE(committed, kPages - Tessivo::kMaxResidentPages);
    const QDir folder(store().sessionFolder());
    EXPECT_TRUE(folder.entryList({QStringLiteral("retired_*")}, QDir::Files).isEmpty());
    for (int i = 0; i < kPages; ++i) {
        if (stored[i].isNull()) continue;
        Tessivo::SwapPageState state;
        ASSERT_TRUE(store().loadPageState(page(i).swapId, state)) << i;
        EXPECT_EQ(state.gray.size(), QSize(page(i).pageWidth, page(i).pageHeight)) << i;
    }
}

TEST_F(LongPageCommands, AnotherCommandIsRefusedWhileOneRuns)
{
    addTextPages(6);
    QList<QImage> before;
    for (int i = 0; i < 6; ++i) before.append(page(i).original.copy());
    ASSERT_TRUE(start(Tessivo::CommandId::AutoDeskewAll));
    using Tessivo::CommandId;
    for (const CommandId second :
         {CommandId::ApplyStyleToAllPages, CommandId::AutoDeskewAll, CommandId::RotateRight,
          CommandId::CleanBordersAll, CommandId::RemovePunchHolesAll, CommandId::UndoPageEdit,
          CommandId::QuickStampBatch})
        Access::bindings(*window).run(second);
    waitWhileBusy();

    for (int i = 0; i < 6; ++i) EXPECT_EQ(undoSteps(i), i % 3 == 0 ? 0 : 1) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(page(i).original == before[i], i % 3 == 0) << i;
    EXPECT_EQ(status(), QStringLiteral("Auto-Deskew complete: straightened 4 of 6 page(s)."));
}

TEST_F(LongPageCommands, ClosingTheWindowCancelsTheRunLeavingEachPageDoneOrUntouched)
{
    constexpr int kPages = 10;
    const QImage skewed = textPage(2.0);
    for (int i = 0; i < kPages; ++i) addPage(skewed);
    QList<PageState> before;
    for (int i = 0; i < kPages; ++i) before.append(PageState(page(i)));

    closeDuring(Tessivo::CommandId::AutoDeskewAll, 3);

    EXPECT_FALSE(window->isVisible());
    int done = 0;
    for (int i = 0; i < kPages; ++i) {
        const Tessivo::BatchPage& p = page(i);
        const PageState after(p);
        if (undoSteps(i) == 0) {
            EXPECT_EQ(after.original, before[i].original) << i;
            EXPECT_EQ(after.map, before[i].map) << i;
            EXPECT_EQ(after.bitonal, before[i].bitonal) << i;
            continue;
        }
        ++done;
        // A done page is straightened whole: its planes all belong to its new original.
        const auto pixels = static_cast<size_t>(p.original.width()) * p.original.height();
        EXPECT_NE(after.original, before[i].original) << i;
        EXPECT_EQ(p.scanOutput.map.size(), pixels) << i;
        EXPECT_EQ(p.bitonal.size(), pixels) << i;
        EXPECT_EQ(p.bitonalImage.size(), p.original.size()) << i;
        EXPECT_EQ(p.pageWidth, p.original.width()) << i;
    }
    EXPECT_GE(done, 3);
    EXPECT_LT(done, kPages);
}

TEST_F(LongPageCommands, TheAutosaveManifestNamesTheBatchAfterAFinishedOrCancelledRun)
{
    // While a run holds page writes, each checkpoint leaves its manifest to the next step's
    // thread; once the run ends, finished or cancelled, the manifest on disk must be the
    // batch the GUI thread holds, its state files must hold the pages, and a crash
    // recovery from them must give the batch back.
    struct Row {
        const char* name;
        int cancelAfter;  // pages done before a close the user cancels; 0: runs to its end
    };
    const Row rows[] = {{"finished", 0}, {"cancelled", 8}};
    // Beyond the resident limit, so that steps evict pages; the last page is straight, so
    // that the last step changes nothing and the last checkpoint is left to the run's end.
    constexpr int kPages = 16;
    for (const Row& row : rows) {
        window = std::make_unique<Tessivo::DesktopWindow>();
        addTextPages(kPages);
        Tessivo::PageBatch& batch = Access::batch(*window);
        Tessivo::PageSwapStore& swap = store();
        // A checkpoint between every two steps, each made while writes are held.
        batch.autosaveTimer().setInterval(0);
        batch.evictResident(0);
        window->show();
        QList<qint64> ids;
        for (int i = 0; i < kPages; ++i) ids.append(page(i).swapId);
        // Between steps the manifest on disk is a step thread's, from an earlier checkpoint.
        int manifestsDuringRun = 0;
        QObject::connect(&batch, &Tessivo::PageBatch::pageChanged, window.get(), [&] {
            Tessivo::RecoverableSession onDisk;
            if (!QFile::exists(swap.manifestPath())) return;
            ++manifestsDuringRun;
            ASSERT_TRUE(Tessivo::PageSwapStore::readRecoveryManifest(swap.sessionFolder(), onDisk));
            QList<qint64> named;
            for (const Tessivo::RecoverablePage& entry : onDisk.pages) named.append(entry.swapId);
            EXPECT_EQ(named, ids) << row.name;
        });
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (TessivoTest::windowPart<QProgressBar>(*window, "watchProgressBar")->value() <
                row.cancelAfter)
                return;
            closer.stop();
            prompts.answer(QStringLiteral("Cancel"));
            window->close();
        });
        if (row.cancelAfter > 0) closer.start();
        ASSERT_TRUE(start(Tessivo::CommandId::AutoDeskewAll)) << row.name;
        waitWhileBusy();
        closer.stop();
        while (batch.autosaveTimer().isActive()) QCoreApplication::processEvents();
        batch.finishCheckpoint();

        int done = 0;
        for (int i = 0; i < kPages; ++i) done += undoSteps(i);
        if (row.cancelAfter > 0) {
            EXPECT_TRUE(window->isVisible()) << row.name;
            EXPECT_GE(done, 5) << row.name;  // pages 1, 2, 4, 5 and 7
            EXPECT_LT(done, 10) << row.name;
        } else {
            EXPECT_EQ(done, 10) << row.name;  // every page but the straight third
        }
        EXPECT_GT(manifestsDuringRun, 0) << row.name;
        Tessivo::RecoverableSession written;
        ASSERT_TRUE(Tessivo::PageSwapStore::readRecoveryManifest(swap.sessionFolder(), written))
            << row.name;
        ASSERT_EQ(written.pages.size(), kPages) << row.name;
        EXPECT_EQ(written.activePageIndex, batch.currentIndex()) << row.name;
        for (int i = 0; i < kPages; ++i) {
            const Tessivo::RecoverablePage& entry = written.pages[i];
            EXPECT_EQ(entry.swapId, page(i).swapId) << row.name << " page " << i;
            EXPECT_EQ(QSize(entry.pageWidth, entry.pageHeight),
                      QSize(page(i).pageWidth, page(i).pageHeight))
                << row.name << " page " << i;
            EXPECT_EQ(entry.tMedium, page(i).tMedium) << row.name << " page " << i;
            EXPECT_EQ(entry.currentThreshold, page(i).currentThreshold)
                << row.name << " page " << i;
            EXPECT_EQ(entry.scanTurns, page(i).scanTurns) << row.name << " page " << i;
            EXPECT_FALSE(page(i).dirty) << row.name << " page " << i;
            if (!page(i).resident) continue;
            Tessivo::SwapPageState state;
            ASSERT_TRUE(swap.loadPageState(page(i).swapId, state)) << row.name << " page " << i;
            EXPECT_EQ(state.gray, page(i).original) << row.name << " page " << i;
            EXPECT_EQ(state.bitonal, page(i).bitonal) << row.name << " page " << i;
        }

        const Tessivo::RecoverableSession session = TessivoTest::crashedCopyOf(swap);
        Tessivo::PageBatch resumed;
        TessivoCore::Pipeline::Scanner scanner;
        QStringList leftOut;
        ASSERT_TRUE(resumed.restoreSession(session, scanner, leftOut)) << row.name;
        EXPECT_TRUE(leftOut.isEmpty()) << row.name;
        ASSERT_EQ(resumed.size(), kPages) << row.name;
        for (int i = 0; i < kPages; ++i) {
            ASSERT_TRUE(resumed.ensureResident(i)) << row.name << " page " << i;
            ASSERT_TRUE(batch.ensureResident(i)) << row.name << " page " << i;
            const Tessivo::BatchPage& back = resumed.page(i);
            EXPECT_EQ(back.original, page(i).original) << row.name << " page " << i;
            EXPECT_EQ(back.bitonal, page(i).bitonal) << row.name << " page " << i;
            EXPECT_EQ(back.currentThreshold, page(i).currentThreshold) << row.name << " page " << i;
            EXPECT_EQ(back.scanTurns, page(i).scanTurns) << row.name << " page " << i;
        }
    }
}

TEST_F(LongPageCommands, TheCanvasShowsTheDisplayImagesOfTheShownPagesNewPlanes)
{
    // The canvas's images of the shown page are made on the computing thread beside its
    // planes; they must be what the installed planes give, not another page's nor the
    // page's old ones.
    // The fixture's 1-bit pages are not the engine's: the style run changes them, then the
    // deskew the originals too.
    const Tessivo::CommandId commands[] = {Tessivo::CommandId::ApplyStyleToAllPages,
                                           Tessivo::CommandId::AutoDeskewAll};
    addTextPages(3);
    window->show();
    list()->setCurrentRow(1);
    ASSERT_EQ(Access::batch(*window).currentIndex(), 1);
    const auto* viewer = window->findChild<Tessivo::DocumentViewer*>();
    ASSERT_NE(viewer, nullptr);
    for (const Tessivo::CommandId command : commands) {
        SCOPED_TRACE(static_cast<int>(command));
        const PageState before(page(1));
        ASSERT_TRUE(start(command));
        waitWhileBusy();

        ASSERT_TRUE(PageState(page(1)).bitonal != before.bitonal ||
                    PageState(page(1)).original != before.original);
        EXPECT_EQ(DocumentViewerTestAccess::shownOriginal(*viewer),
                  Tessivo::DocumentViewer::shownImageOf(page(1).original));
        EXPECT_EQ(DocumentViewerTestAccess::shownProcessed(*viewer),
                  Tessivo::DocumentViewer::shownImageOf(page(1).bitonalImage));
    }
}

}  // namespace
