/*
 * Runs the window's page geometry commands (deskew, border cleaning and cropping, punch-hole
 * removal, bleed-through, orientation and rotation) on small drawn pages and checks page size,
 * undo depth and status text. The pages carry a known tilt, frame or number of holes, so each
 * expected count follows from the input. In the table tests every row first empties the page
 * records and the thumbnail list, then adds its own pages and runs one command. Whole-batch rows
 * are also sampled by a timer during the run, which shows what the user would see of the progress
 * bar.
 */
#include "tests/app/workspace/page_edit_fixture.h"

#include "app/shell/inspector/page_inspector.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/page_inspector_test_access.h"
#include "tests/support/synthetic_text_page.h"

#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

namespace {

using Panel = Tessivo::PageInspectorTestAccess;

using TessivoTest::Access;
using TessivoTest::pageWithMark;

// A page of text lines turned by `angle` degrees, 600 x 500 pixels at 100 dpi.
QImage textPage(double angle)
{
    return Tessivo::imageFromGrayBuffer(TessivoTest::make_text_page(600, 500, angle, {100}));
}

// A text page in a 16-pixel black scanner-bed frame.
QImage framedPage()
{
    QImage page = textPage(0.0);
    QPainter painter(&page);
    // The pen is centred on the page's edge, so half of its 32 pixels fall outside the image and
    // about 16 stay visible on each side.
    painter.setPen(QPen(Qt::black, 32));
    painter.drawRect(page.rect());
    return page;
}

// A 100 dpi text page with `holes` binder holes (quarter-inch black discs) down its left
// margin.
QImage punchedPage(int holes)
{
    QImage page = textPage(0.0);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The centres lie at y = 100, 250 and 400 for three holes; a fourth would be at 550, below the
    // 500-pixel page. A radius of 12 gives discs of 24 pixels, about a quarter inch at 100 dpi.
    for (int i = 0; i < holes; ++i) painter.drawEllipse(QPoint(30, 100 + 150 * i), 12, 12);
    return page;
}

// What the status bar's progress bar showed each time a run let events through.
struct ProgressSeen {
    bool visible = false;
    int value = 0;
    int maximum = 0;
    // Read from the window, not from the bar, so a run that keeps the bar hidden can still be seen
    // as busy.
    bool busy = false;
};

class GeometryCommands : public TessivoTest::PageEditTest {
protected:
    // Runs `slot`, recording each new state of the progress bar the window shows while busy
    // (not the empty bar before the first page).
    QList<ProgressSeen> runWatchingProgress(Tessivo::CommandId command)
    {
        QList<ProgressSeen> seen;
        QTimer probe;
        // A zero interval fires whenever the event loop has no other events left to handle, so
        // samples are taken only when the command lets events run.
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const QProgressBar* bar =
                TessivoTest::windowPart<QProgressBar>(*window, "watchProgressBar");
            const ProgressSeen now{bar->isVisible(), bar->value(), bar->maximum(),
                                   Access::busy(*window)};
            // Samples outside the run, and a visible bar still at 0, come before any page is done
            // and would add a state the test does not count.
            if (!now.busy || (now.visible && now.value == 0)) return;
            // Only a change of visibility or value makes a new entry. However often the timer
            // fires during a one-page run, its hidden bar with an unchanged value gives a single
            // entry.
            if (!seen.isEmpty() && seen.last().visible == now.visible &&
                seen.last().value == now.value)
                return;
            seen.append(now);
        });
        probe.start();
        run(command);
        probe.stop();
        return seen;
    }
};

TEST_F(GeometryCommands, WholeBatchRunsShowProgressAndTakeOneUndoStepPerChangedPage)
{
    // A widget counts as visible only when its window is shown; without this the bar would read as
    // hidden in every row.
    window->show();
    struct Row {
        const char* name;
        Tessivo::CommandId command;
        QList<QImage> pages;
        QList<int> undoSteps;
        const char* message;
    };
    // The undo steps match the messages: deskew leaves the straight middle page alone, hence 2 of
    // 3, and the holes add up as 2 + 0 + 3 = 5 on two pages. Border cleaning takes a step on the
    // unframed page too.
    const Row rows[] = {
        {"deskew",
         Tessivo::CommandId::AutoDeskewAll,
         {textPage(3.0), textPage(0.0), textPage(-2.0)},
         {1, 0, 1},
         "Auto-Deskew complete: straightened 2 of 3 page(s)."},
        {"clean borders",
         Tessivo::CommandId::CleanBordersAll,
         {framedPage(), textPage(0.0)},
         {1, 1},
         "Cleaned dark scanner borders across all 2 page(s)."},
        {"punch holes",
         Tessivo::CommandId::RemovePunchHolesAll,
         {punchedPage(2), punchedPage(0), punchedPage(3)},
         {1, 0, 1},
         "Removed 5 punch hole(s) across 2 of 3 page(s)."},
        {"bleed-through on one page",
         Tessivo::CommandId::SuppressBleedThroughAll,
         {textPage(0.0)},
         {1},
         "Suppressed duplex bleed-through across all 1 page(s)."},
    };
    for (const Row& row : rows) {
        records().clear();
        list()->clear();
        for (const QImage& image : row.pages) addPage(image);
        const QList<ProgressSeen> seen = runWatchingProgress(row.command);

        // One entry per page in batch order, so a step taken on the wrong page fails even when the
        // total is right.
        QList<int> undo;
        for (int i = 0; i < records().size(); ++i) undo.append(undoSteps(i));
        EXPECT_EQ(undo, row.undoSteps) << row.name;
        EXPECT_EQ(status(), QString::fromUtf8(row.message)) << row.name;
        // The window shows each page done but the last (the run ends with it); the bar
        // counts the pages when there are several and stays hidden for one.
        ASSERT_EQ(seen.size(), std::max<qsizetype>(row.pages.size() - 1, 1)) << row.name;
        // Three pages give two states, with values 1 and 2 of 3; two pages give one state, 1 of 2;
        // a single page gives one state with the bar hidden.
        for (int i = 0; i < seen.size(); ++i) {
            EXPECT_TRUE(seen[i].busy) << row.name;
            EXPECT_EQ(seen[i].visible, row.pages.size() > 1) << row.name;
            if (row.pages.size() > 1) {
                EXPECT_EQ(seen[i].value, i + 1) << row.name;
                EXPECT_EQ(seen[i].maximum, row.pages.size()) << row.name;
            }
        }
        // The bar must be hidden and the busy state cleared after the run, since a window left
        // busy would refuse the next row's command.
        EXPECT_FALSE(
            TessivoTest::windowPart<QProgressBar>(*window, "watchProgressBar")->isVisible())
            << row.name;
        EXPECT_FALSE(Access::busy(*window)) << row.name;
    }
}

TEST_F(GeometryCommands, SelectionCommandsReportWhatTheyFoundAndTouchOnlyChangedPages)
{
    struct Row {
        const char* name;
        Tessivo::CommandId command;
        QImage page;
        QSize sizeAfter;
        int undoSteps;
        const char* message;  // empty: starts with `prefix`
    };
    // The rows that find nothing expect no undo step and an unchanged size, so a command that only
    // looks must not touch the page.
    const Row rows[] = {
        {"straight page",
         Tessivo::CommandId::AutoDeskewSelected,
         textPage(0.0),
         {600, 500},
         0,
         "Page is already straight (skew < 0.15°)."},
        {"no border to crop",
         Tessivo::CommandId::AutoCropBordersSelected,
         textPage(0.0),
         {600, 500},
         0,
         "No outer dark borders detected to crop."},
        {"border cropped",
         Tessivo::CommandId::AutoCropBordersSelected,
         framedPage(),
         {},
         1,
         "Auto-cropped outer dark margins on 1 page(s)."},
        {"no punch holes",
         Tessivo::CommandId::RemovePunchHolesSelected,
         textPage(0.0),
         {600, 500},
         0,
         "No circular binder punch holes detected along margins."},
        {"three punch holes",
         Tessivo::CommandId::RemovePunchHolesSelected,
         punchedPage(3),
         {600, 500},
         1,
         "Removed 3 binder punch hole(s)."},
        {"clean borders always counts",
         Tessivo::CommandId::CleanBordersSelected,
         textPage(0.0),
         {600, 500},
         1,
         "Cleaned dark scanner borders on 1 page(s)."},
    };
    for (const Row& row : rows) {
        records().clear();
        list()->clear();
        addPage(row.page);
        run(row.command);
        // A default QSize is invalid and stands for a crop whose exact size is not fixed; the page
        // must then only be narrower than before.
        if (row.sizeAfter.isValid())
            EXPECT_EQ(page(0).original.size(), row.sizeAfter) << row.name;
        else
            EXPECT_LT(page(0).original.width(), row.page.width()) << row.name;
        EXPECT_EQ(undoSteps(0), row.undoSteps) << row.name;
        EXPECT_EQ(status(), QString::fromUtf8(row.message)) << row.name;
    }
}

// Reading the text's direction takes a while per page: Auto-Orient of the selection runs as
// the window's task, the status saying so until it reports.
TEST_F(GeometryCommands, AutoOrientOfTheSelectionRunsAsTheWindowsTask)
{
    addPage(textPage(0.0));
    addPage(textPage(0.0));
    select({0, 1});
    // Started through the bindings so that the task can be caught while still running;
    // finishLongTask then brings it to its end before the final status is read.
    Access::bindings(*window).run(Tessivo::CommandId::AutoOrientSelected);
    ASSERT_TRUE(Access::longTaskRunning(*window));
    EXPECT_EQ(status(), QStringLiteral("Analyzing page text orientation..."));
    Access::finishLongTask(*window);

    EXPECT_EQ(status(), QStringLiteral("Auto-Orient: selected page(s) already upright (0°)."));
    EXPECT_EQ(undoSteps(0) + undoSteps(1), 0);
    EXPECT_FALSE(Access::busy(*window));
}

TEST_F(GeometryCommands, TheWholeBatchScopeTurnsEveryPageWhateverIsSelected)
{
    // The pages are wider than high, so a quarter turn shows in the size alone: 60 x 40 becomes 40
    // x 60.
    for (int i = 0; i < 3; ++i) addPage(pageWithMark({60, 40}, {10 * i, 5}));
    QRadioButton* scopeAll =
        Panel::scopeAllRadio(*TessivoTest::windowPart<Tessivo::PageInspector>(*window));
    select({1});

    run(Tessivo::CommandId::RotateLeft);
    const auto sizes = [&] {
        return QList<QSize>{page(0).original.size(), page(1).original.size(),
                            page(2).original.size()};
    };
    EXPECT_EQ(sizes(), QList<QSize>({{60, 40}, {40, 60}, {60, 40}}));
    EXPECT_EQ(status(), QStringLiteral("Rotated 1 page(s) 90° counter-clockwise."));

    scopeAll->setChecked(true);
    run(Tessivo::CommandId::RotateRight);
    // Page 1 had been turned left, so the right turn brings it back to 60 x 40 while its
    // neighbours now stand upright.
    EXPECT_EQ(sizes(), QList<QSize>({{40, 60}, {60, 40}, {40, 60}}));
    EXPECT_EQ(status(), QStringLiteral("Rotated 3 page(s) 90° clockwise."));
    // Turning back does not cancel the earlier step: page 1 keeps both turns in its undo stack.
    EXPECT_EQ(QList<int>({undoSteps(0), undoSteps(1), undoSteps(2)}), QList<int>({1, 2, 1}));

    run(Tessivo::CommandId::CleanBordersInScope);
    EXPECT_EQ(status(), QStringLiteral("Cleaned dark scanner borders across all 3 page(s)."));

    // Busy: every command refuses silently.
    Access::setBusy(*window, true);
    // Cleared first, so that an empty status afterwards proves that neither refused command wrote
    // a message.
    window->statusBar()->clearMessage();
    run(Tessivo::CommandId::Rotate180);
    run(Tessivo::CommandId::AutoDeskewAll);
    EXPECT_EQ(sizes(), QList<QSize>({{40, 60}, {60, 40}, {40, 60}}));
    EXPECT_TRUE(status().isEmpty());
    Access::setBusy(*window, false);
}

}  // namespace
