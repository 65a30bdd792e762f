/*
 * Drives the viewer with synthetic mouse, wheel, key and context menu events and checks the
 * signals, cursors, scroll positions and state that result. Most tests show a page, choose mode,
 * tool and zoom, and only then create signal spies, so that the setup's own signals are not
 * counted. The order matters: a change into or out of side by side refits, and a new page size
 * fits later on the event loop, so an explicit zoom comes after both. DocumentViewerTestAccess
 * reads state that the signals do not carry, such as the zoom, the divider's fraction or a running
 * selection.
 */
#include "app/shell/viewer/document_viewer.h"

#include "tests/app/shell/viewer/viewer_fixture.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <functional>

namespace {

using namespace TessivoTest;

constexpr int kW = 400;  // page used by most tests
constexpr int kH = 300;
// Enters the expected scene rectangles and the fitted zoom. At this page size the scene is 472 x
// 372.
constexpr double kMargin = 36;  // scene margin of a page this size

// Sends one wheel event at the middle of the viewport, with no pixel delta; 120 is one notch of an
// ordinary wheel. The event is local, so a test that needs to know whether it was accepted has to
// build its own.
void wheel(DocumentViewer& viewer, QPoint angleDelta)
{
    const QPointF at(viewer.viewport()->rect().center());
    QWheelEvent event(at, viewer.viewport()->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer.viewport(), &event);
}

// Delivers the event straight to the widget, so the test does not depend on the window having
// keyboard focus.
void key(QWidget* widget, QEvent::Type type, Qt::Key k, bool autoRepeat = false)
{
    QKeyEvent event(type, k, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(widget, &event);
}

class DocumentViewerInput : public ViewerTest {};

// Tool rectangles dragged in the viewport come back in page pixels of the image they were
// dragged on, for drags given in scene points (half pixels land on whole viewport pixels at
// zooms 2 and 4, so the mapping both ways is exact).
TEST_F(DocumentViewerInput, ToolDragsReportTheirRectangleInPagePixels)
{
    struct Row {
        const char* name;
        ViewMode mode;
        ViewerTool tool;
        double zoom;
        QPointF from, to;  // scene
        QRect expected;    // null: nothing reported
    };
    // Both end pixels count. From 10.5 to 13.5 covers columns 10 to 13, so 4 pixels, which is just
    // enough; 10.5 to 12.5 covers 3, which is too narrow however tall the drag is. In side by side
    // the processed image starts at 448, so 500.5 becomes column 52. The gap runs from 400 to 448:
    // a start at 424.5 belongs to the processed image and clamps to column 0, one at 423.5 to the
    // original and clamps to 399.
    const Row rows[] = {
        {"4 x 4 is reported",
         ViewMode::Cleaned,
         ViewerTool::Crop,
         2,
         {10.5, 20.5},
         {13.5, 23.5},
         {10, 20, 4, 4}},
        {"3 x 100 is a slip",
         ViewMode::Cleaned,
         ViewerTool::Crop,
         2,
         {10.5, 20.5},
         {12.5, 120.5},
         {}},
        {"drawn backwards, normalised",
         ViewMode::Cleaned,
         ViewerTool::Erase,
         4,
         {60.5, 70.5},
         {40.5, 50.5},
         {40, 50, 21, 21}},
        {"past the bottom right, clamped to the edge",
         ViewMode::Cleaned,
         ViewerTool::Redact,
         2,
         {390.5, 290.5},
         {430.5, 320.5},
         {390, 290, 10, 10}},
        {"started above the top left, clamped to the corner",
         ViewMode::SplitCurtain,
         ViewerTool::Crop,
         2,
         {-20.5, -10.5},
         {5.5, 5.5},
         {0, 0, 6, 6}},
        {"side by side on the processed image",
         ViewMode::SideBySide,
         ViewerTool::Redact,
         2,
         {500.5, 100.5},
         {520.5, 130.5},
         {52, 100, 21, 31}},
        {"side by side right of the gap's middle: processed",
         ViewMode::SideBySide,
         ViewerTool::Crop,
         2,
         {424.5, 10.5},
         {460.5, 40.5},
         {0, 10, 13, 31}},
        {"side by side left of the gap's middle: original",
         ViewMode::SideBySide,
         ViewerTool::Crop,
         2,
         {423.5, 10.5},
         {380.5, 40.5},
         {380, 10, 20, 31}},
    };
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        viewer->setViewMode(row.mode);
        viewer->setActiveTool(row.tool);
        // The zoom follows the mode, because switching into side by side refits and would replace
        // it.
        viewer->setZoom(row.zoom);
        // Brings both ends of the drag into the view, whichever part of the page the row uses.
        viewer->centerOn((row.from + row.to) / 2);
        QSignalSpy regions(viewer.get(), &DocumentViewer::regionSelected);
        const QPoint from = toViewport(row.from);
        const QPoint to = toViewport(row.to);
        ASSERT_EQ(toScene(from), row.from) << "the probe point must map back exactly";
        ASSERT_EQ(toScene(to), row.to);

        drag(from, to);

        // A null rectangle in the table stands for no signal at all, not for a signal with an
        // empty rectangle.
        if (row.expected.isNull()) {
            EXPECT_EQ(regions.count(), 0);
        } else {
            ASSERT_EQ(regions.count(), 1);
            EXPECT_EQ(regions[0][0].value<ViewerTool>(), row.tool);
            EXPECT_EQ(regions[0][1].toRect(), row.expected);
        }
        EXPECT_EQ(DocumentViewerTestAccess::tool(*viewer), row.tool) << "the tool stays";
        EXPECT_FALSE(DocumentViewerTestAccess::selecting(*viewer));
    }
}

// Left-button drags that must not mark a zone; those that pan move the view by the drag.
TEST_F(DocumentViewerInput, DragsThatPanOrDoNothingReportNoRectangle)
{
    // prepare runs on a viewer that already shows both images at zoom 3; pans says whether the
    // drag must then scroll the view.
    struct Row {
        const char* name;
        std::function<void(DocumentViewer&)> prepare;
        bool pans;
    };
    const Row rows[] = {
        {"pan tool", [](DocumentViewer&) {}, true},
        {"crop tool with Space held",
         [](DocumentViewer& v) {
             v.setActiveTool(ViewerTool::Crop);
             key(&v, QEvent::KeyPress, Qt::Key_Space);
         },
         true},
        {"crop tool while peeking",
         [](DocumentViewer& v) {
             v.setActiveTool(ViewerTool::Crop);
             v.setPeekOriginal(true);
         },
         true},
        {"crop tool with only an original",
         [](DocumentViewer& v) {
             QSignalSpy fitted(&v, &DocumentViewer::zoomChanged);
             v.setImages(uniformPage(kW, kH, 160), QImage(), false);
             // Dropping the processed image starts a deferred fit. Waiting for it makes sure that
             // zoom 3 is what the drag meets. A failing ASSERT here leaves just the lambda, and
             // the rest of the row still runs.
             ASSERT_TRUE(fitted.wait());
             v.setZoom(3);
             v.setActiveTool(ViewerTool::Crop);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A held Space, a peek or a missing image from one row would carry over into the next, so
        // each row gets its own viewer.
        viewer = std::make_unique<DocumentViewer>();
        viewer->resize(800, 600);
        viewer->show();
        showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
        viewer->setZoom(3);
        row.prepare(*viewer);
        QSignalSpy regions(viewer.get(), &DocumentViewer::regionSelected);
        QSignalSpy peeks(viewer.get(), &DocumentViewer::peekOriginalChanged);
        QScrollBar* h = viewer->horizontalScrollBar();
        QScrollBar* v = viewer->verticalScrollBar();
        // Starting from the middle of both ranges leaves room to scroll either way; at a limit the
        // bar would clamp and the distance would not match.
        h->setValue((h->minimum() + h->maximum()) / 2);
        v->setValue((v->minimum() + v->maximum()) / 2);
        const int h0 = h->value();
        const int v0 = v->value();

        drag({300, 300}, {260, 330});

        EXPECT_EQ(regions.count(), 0);
        EXPECT_EQ(peeks.count(), 0) << "Space with a tool pans, it does not peek";
        // The page follows the pointer, so the bars move against it: 40 pixels to the left adds 40
        // to the horizontal bar, 30 down takes 30 from the vertical one.
        EXPECT_EQ(h->value(), row.pans ? h0 + 40 : h0);
        EXPECT_EQ(v->value(), row.pans ? v0 - 30 : v0);
    }
}

TEST_F(DocumentViewerInput, MiddleButtonPansWithAnyTool)
{
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    viewer->setZoom(3);
    viewer->setActiveTool(ViewerTool::Redact);
    QSignalSpy regions(viewer.get(), &DocumentViewer::regionSelected);
    const int h0 = viewer->horizontalScrollBar()->value();
    QTest::mousePress(viewport(), Qt::MiddleButton, {}, {300, 300});
    // The closed hand shows while the button is down. After the release the tool's cross has to
    // return, since panning this way does not change the tool.
    EXPECT_EQ(viewport()->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(viewport(), {250, 300});
    QTest::mouseRelease(viewport(), Qt::MiddleButton, {}, {250, 300});
    EXPECT_EQ(viewer->horizontalScrollBar()->value(), h0 + 50);
    EXPECT_EQ(regions.count(), 0);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::CrossCursor);
}

class DocumentViewerZoom : public ViewerTest {
protected:
    // The view's scale always equals the zoom it reports.
    void expectZoom(double z)
    {
        EXPECT_DOUBLE_EQ(DocumentViewerTestAccess::zoom(*viewer), z);
        EXPECT_NEAR(viewer->transform().m11(), z, 1e-9);
        EXPECT_NEAR(viewer->transform().m22(), z, 1e-9);
    }
};

TEST_F(DocumentViewerZoom, StepsAndPresetsStayWithinTheLimits)
{
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    QSignalSpy zoomed(viewer.get(), &DocumentViewer::zoomChanged);

    viewer->zoomActualSize();
    expectZoom(1);
    // One notch up multiplies by 1.18 and one down divides by it. The pair may miss 1 by a
    // rounding error, hence the tolerance and the fresh setZoom(1) before the next exact check.
    wheel(*viewer, {0, 120});
    wheel(*viewer, {0, -120});
    EXPECT_NEAR(DocumentViewerTestAccess::zoom(*viewer), 1, 1e-12) << "1.18 x 1/1.18";
    viewer->setZoom(1);
    // A purely horizontal turn has a vertical delta of 0, which counts as not upward and so zooms
    // out.
    wheel(*viewer, {120, 0});
    expectZoom(1 / 1.18);  // no vertical movement zooms out

    viewer->setZoom(1);
    zoomed.clear();
    // 1.18^12 is about 7.29 and 1.18^13 about 8.60, so the thirteenth step is cut to 8 and the
    // seven after it change nothing and stay silent.
    for (int i = 0; i < 20; ++i) wheel(*viewer, {0, 120});
    expectZoom(8);
    EXPECT_EQ(zoomed.count(), 13) << "1.18^13 reaches 8; steps at the limit emit nothing";
    EXPECT_DOUBLE_EQ(zoomed.last()[0].toDouble(), 8);

    viewer->zoomIn();
    expectZoom(8);
    viewer->setZoom(0.01);
    expectZoom(0.1);
    viewer->zoomOut();
    expectZoom(0.1);
    // The buttons step by 1.25, not by the wheel's 1.18: 2 becomes 2.5 and goes back to 2.
    viewer->setZoom(2);
    viewer->zoomIn();
    expectZoom(2.5);
    viewer->zoomOut();
    expectZoom(2);
    viewer->setZoom(100);
    expectZoom(8);
}

TEST_F(DocumentViewerZoom, NothingZoomsWithoutAPage)
{
    QSignalSpy zoomed(viewer.get(), &DocumentViewer::zoomChanged);
    viewer->setZoom(3);
    viewer->zoomIn();
    viewer->zoomToFit();
    const QPointF at(400, 300);
    // Built here instead of through wheel() because the test has to read whether the viewer
    // accepted it.
    QWheelEvent event(at, viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &event);
    EXPECT_FALSE(event.isAccepted()) << "the wheel goes on to the parent";
    EXPECT_EQ(zoomed.count(), 0);
    expectZoom(1);
}

TEST_F(DocumentViewerZoom, ANewPageSizeFitsOnTheEventLoopUnlessTheUserZoomsFirst)
{
    QSignalSpy zoomed(viewer.get(), &DocumentViewer::zoomChanged);
    viewer->setImages(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0), false);
    // No event has been processed since setImages, so a signal at this point would mean that the
    // fit ran at once.
    EXPECT_EQ(zoomed.count(), 0) << "the fit is deferred";
    ASSERT_TRUE(zoomed.wait());
    const double sceneW = kW + 2 * kMargin;
    const double sceneH = kH + 2 * kMargin;
    // The fit keeps 4 viewport pixels free and takes the tighter side: in an 800 x 600 view 796 /
    // 472 is about 1.69 and 596 / 372 about 1.60, so the height decides.
    const double fitted =
        std::min((viewport()->width() - 4) / sceneW, (viewport()->height() - 4) / sceneH);
    expectZoom(fitted);

    // Same size without a refit: the user's zoom stays.
    viewer->setZoom(3);
    viewer->setImages(uniformPage(kW, kH, 90), uniformPage(kW, kH, 255), false);
    // Gives a fit that was wrongly scheduled time to run; without the wait the check would pass
    // too early.
    runEventsFor(100);
    expectZoom(3);

    // A new size, then a wheel turn before the fit is due: the wheel wins.
    viewer->setImages(uniformPage(kH, kW, 90), uniformPage(kH, kW, 255), false);
    wheel(*viewer, {0, 120});
    // Drops the signal of the wheel turn itself, so that anything counted afterwards could come
    // only from the deferred fit.
    zoomed.clear();
    runEventsFor(100);
    EXPECT_EQ(zoomed.count(), 0);
    expectZoom(3 * 1.18);

    // Same size with a refit asked for.
    viewer->setImages(uniformPage(kH, kW, 90), uniformPage(kH, kW, 255), true);
    ASSERT_TRUE(zoomed.wait());
    // Fitting the upright page in this view gives about 1.26, limited by its height, so a value
    // below 3 shows that the refit took place.
    EXPECT_LT(DocumentViewerTestAccess::zoom(*viewer), 3);
}

TEST_F(DocumentViewerZoom, FitOfATinyOrHugePageIsClampedInTheViewToo)
{
    // One page would need more than 8 to fill the view. The other needs less than 0.1: 596 / 6000
    // is below that even before margins.
    showPage(uniformPage(1, 1, 160), uniformPage(1, 1, 0));
    expectZoom(8);
    showPage(uniformPage(10, 6000, 160), uniformPage(10, 6000, 0));
    expectZoom(0.1);
}

class DocumentViewerLayout : public ViewerTest {};

TEST_F(DocumentViewerLayout, EachModeShowsTheRightImageWhere)
{
    enum Shows { Original, Processed };
    struct Row {
        const char* name;
        ViewMode mode;
        bool peek;
        Shows left, right;  // at a quarter and three quarters of the page width
        QRectF sceneRect;
    };
    const double m = kMargin;
    const QRectF single(-m, -m, kW + 2 * m, kH + 2 * m);
    // Two pages of 400, the gap of 48 and a margin of 36 on either side make the scene 920 wide.
    // It keeps that size while peeking.
    const QRectF both(-m, -m, 2 * kW + 48 + 2 * m, kH + 2 * m);
    const Row rows[] = {
        {"cleaned", ViewMode::Cleaned, false, Processed, Processed, single},
        {"split curtain", ViewMode::SplitCurtain, false, Original, Processed, single},
        {"side by side", ViewMode::SideBySide, false, Original, Original, both},
        {"cleaned, peeking", ViewMode::Cleaned, true, Original, Original, single},
        {"split curtain, peeking", ViewMode::SplitCurtain, true, Original, Original, single},
        {"side by side, peeking", ViewMode::SideBySide, true, Original, Original, both},
    };
    const QColor originalGrey(160, 160, 160);
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        viewer->setViewMode(row.mode);
        viewer->setPeekOriginal(row.peek);
        EXPECT_EQ(viewer->sceneRect(), row.sceneRect);
        const QImage shown = grabViewport();
        const auto expectAt = [&](double x, Shows what) {
            // Three quarters of the way down is clear of the badges and banners near the top and
            // of the divider's handle in the middle.
            const QColor c = shown.pixelColor(toViewport({x, kH * 0.75}));
            EXPECT_TRUE(near(c, what == Original ? originalGrey : QColor(Qt::black), 2))
                << "at scene x " << x << ": " << c.name().toStdString();
        };
        expectAt(kW * 0.25, row.left);
        expectAt(kW * 0.75, row.right);
        // Peeking leaves the second image alone: in side by side it shows the processed page
        // whether peek is on or not.
        if (row.mode == ViewMode::SideBySide) {
            expectAt(kW + 48 + kW * 0.25, Processed);
            expectAt(kW + 48 + kW * 0.75, Processed);
        }
    }
}

TEST_F(DocumentViewerLayout, OnlyAChangeIntoOrOutOfSideBySideRefits)
{
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    viewer->setZoom(3);
    QSignalSpy zoomed(viewer.get(), &DocumentViewer::zoomChanged);
    viewer->setViewMode(ViewMode::SplitCurtain);
    viewer->setViewMode(ViewMode::Cleaned);
    EXPECT_EQ(zoomed.count(), 0);
    viewer->setViewMode(ViewMode::SideBySide);
    // This refit happens within the call, unlike the one after setImages, so the count can be
    // checked without running the event loop.
    EXPECT_EQ(zoomed.count(), 1);
    viewer->setViewMode(ViewMode::SplitCurtain);
    EXPECT_EQ(zoomed.count(), 2);
}

TEST_F(DocumentViewerLayout, TheDividerDragsWithinTwoPercentOfEitherEdge)
{
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    viewer->setViewMode(ViewMode::SplitCurtain);
    // With a tool active a drag could also mean a zone. The divider has to win when the press
    // lands on it, and the cursor checks show it doing so 10 pixels away but no longer at 40.
    viewer->setActiveTool(ViewerTool::Crop);
    QSignalSpy regions(viewer.get(), &DocumentViewer::regionSelected);
    const QPoint divider = toViewport({kW / 2.0, kH / 4.0});

    QTest::mouseMove(viewport(), divider + QPoint(10, 0));
    EXPECT_EQ(viewport()->cursor().shape(), Qt::SplitHCursor);
    QTest::mouseMove(viewport(), divider + QPoint(40, 0));
    EXPECT_EQ(viewport()->cursor().shape(), Qt::CrossCursor);

    struct Row {
        double toSceneX;
        double fraction;
    };
    // The first and third targets lie 200 units outside the page and stop at 0.02 and 0.98. The
    // row for 0.6 comes last because the colour checks at the end rely on that position.
    const Row rows[] = {{-200, 0.02}, {kW * 0.25, 0.25}, {kW + 200, 0.98}, {kW * 0.6, 0.6}};
    QPoint grip = divider;
    for (const Row& row : rows) {
        const QPoint to = toViewport({row.toSceneX, kH / 4.0});
        drag(grip, to);
        EXPECT_NEAR(DocumentViewerTestAccess::splitFraction(*viewer), row.fraction, 0.01)
            << "dragged to scene x " << row.toSceneX;
        // The next drag has to start on the divider's real place, which after a clamped drag is
        // not where the pointer was released.
        grip = toViewport(
            {std::round(kW * DocumentViewerTestAccess::splitFraction(*viewer)), kH / 4.0});
    }
    EXPECT_EQ(regions.count(), 0) << "a divider drag is no zone";

    // The curtain follows: original left of 60 %, processed right of it.
    const QImage shown = grabViewport();
    EXPECT_TRUE(
        near(shown.pixelColor(toViewport({kW * 0.55, kH * 0.75})), QColor(160, 160, 160), 2));
    EXPECT_TRUE(near(shown.pixelColor(toViewport({kW * 0.65, kH * 0.75})), Qt::black, 2));
}

class DocumentViewerKeys : public ViewerTest {};

TEST_F(DocumentViewerKeys, SpacePeeksWithPanAndOnlyPansWithATool)
{
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    QSignalSpy peeks(viewer.get(), &DocumentViewer::peekOriginalChanged);

    key(viewer.get(), QEvent::KeyPress, Qt::Key_Space);
    // A held key repeats its press. The peek is already on then, so this must not emit a second
    // signal; the count of 2 below covers it.
    key(viewer.get(), QEvent::KeyPress, Qt::Key_Space, true);
    EXPECT_TRUE(DocumentViewerTestAccess::peeking(*viewer));
    key(viewer.get(), QEvent::KeyRelease, Qt::Key_Space, true);
    EXPECT_TRUE(DocumentViewerTestAccess::peeking(*viewer)) << "auto-repeat is no release";
    key(viewer.get(), QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(DocumentViewerTestAccess::peeking(*viewer));
    ASSERT_EQ(peeks.count(), 2);
    EXPECT_TRUE(peeks[0][0].toBool());
    EXPECT_FALSE(peeks[1][0].toBool());

    // A peek turned on from the toolbar also ends when Space is released.
    viewer->setPeekOriginal(true);
    key(viewer.get(), QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(DocumentViewerTestAccess::peeking(*viewer));

    peeks.clear();
    // With a tool active Space only offers panning: the cursor becomes an open hand, and neither
    // the peek state nor its signal changes.
    viewer->setActiveTool(ViewerTool::Erase);
    key(viewer.get(), QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_FALSE(DocumentViewerTestAccess::peeking(*viewer));
    key(viewer.get(), QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(peeks.count(), 0);
}

TEST_F(DocumentViewerKeys, EscapeCancelsTheDragThenTheToolThenNothing)
{
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    viewer->setActiveTool(ViewerTool::Crop);
    QSignalSpy tools(viewer.get(), &DocumentViewer::activeToolChanged);
    QSignalSpy regions(viewer.get(), &DocumentViewer::regionSelected);
    const QPoint from = toViewport({50, 50});
    const QPoint to = toViewport({200, 200});

    QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport(), to);
    // Escape arrives while the button is still down. The first one drops the rectangle and keeps
    // the tool, and the later release must not bring the rectangle back.
    key(viewer.get(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(DocumentViewerTestAccess::selecting(*viewer));
    EXPECT_EQ(DocumentViewerTestAccess::tool(*viewer), ViewerTool::Crop);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(regions.count(), 0);
    EXPECT_EQ(tools.count(), 0);

    // With no drag running Escape falls back to Pan and says so once. Another one finds Pan
    // already active and emits nothing.
    key(viewer.get(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(DocumentViewerTestAccess::tool(*viewer), ViewerTool::Pan);
    ASSERT_EQ(tools.count(), 1);
    EXPECT_EQ(tools[0][0].value<ViewerTool>(), ViewerTool::Pan);

    key(viewer.get(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(tools.count(), 1);
}

// Whatever hides a running tool rectangle also ends the drag: the release reports nothing
// the user no longer sees, and the tool stays.
TEST_F(DocumentViewerKeys, ADragHiddenMidwayReportsNothing)
{
    // interrupt runs between the mouse move and the release, while the rectangle is being drawn.
    struct Row {
        const char* name;
        std::function<void(DocumentViewer&)> interrupt;
    };
    const Row rows[] = {
        {"view mode switched", [](DocumentViewer& v) { v.setViewMode(ViewMode::SplitCurtain); }},
        {"peek turned on", [](DocumentViewer& v) { v.setPeekOriginal(true); }},
        {"same page shown again",
         [](DocumentViewer& v) {
             v.setImages(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0), false);
         }},
    };
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The interruptions leave their mode or peek switched on, so the starting state is set in
        // full for each row. The zoom comes after the mode again.
        viewer->setViewMode(ViewMode::Cleaned);
        viewer->setPeekOriginal(false);
        viewer->setActiveTool(ViewerTool::Erase);
        viewer->setZoom(1);
        viewer->centerOn(kW / 2.0, kH / 2.0);
        QSignalSpy regions(viewer.get(), &DocumentViewer::regionSelected);
        const QPoint from = toViewport({100, 100});
        const QPoint to = toViewport({200, 200});
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport(), to);
        // Without a running selection the zero count after the release would prove nothing.
        ASSERT_TRUE(DocumentViewerTestAccess::selecting(*viewer));
        row.interrupt(*viewer);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
        EXPECT_EQ(regions.count(), 0);
        EXPECT_EQ(DocumentViewerTestAccess::tool(*viewer), ViewerTool::Erase);
    }
}

TEST_F(DocumentViewerKeys, ClearEndsAPeekQuietlyAndSpaceWithoutAPageIsNotTaken)
{
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    viewer->setZoom(3);
    viewer->setPeekOriginal(true);
    // The spies start after the peek was turned on, so a count of 0 means that clear() ended it
    // without a signal. The zoom does report its return to 1, once.
    QSignalSpy peeks(viewer.get(), &DocumentViewer::peekOriginalChanged);
    QSignalSpy zoomed(viewer.get(), &DocumentViewer::zoomChanged);

    viewer->clear();
    EXPECT_FALSE(DocumentViewerTestAccess::peeking(*viewer));
    EXPECT_EQ(peeks.count(), 0);
    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_EQ(zoomed[0][0].toDouble(), 1.0);
    EXPECT_TRUE(viewer->transform().isIdentity());
    EXPECT_EQ(viewer->displayedImageWidth(), 0);

    // A local event again, because its accepted flag is the result being tested: with no page the
    // key is left for others to handle.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(viewer.get(), &space);
    EXPECT_FALSE(space.isAccepted());
    EXPECT_EQ(peeks.count(), 0);
}

class DocumentViewerPointer : public ViewerTest {};

TEST_F(DocumentViewerPointer, PixelReadoutNamesThePixelOfEitherImage)
{
    showPage(rampPage(kW, kH), halfBlackPage(kW, kH));
    viewer->setZoom(2);
    QSignalSpy info(viewer.get(), &DocumentViewer::cursorPixelInfo);
    struct Row {
        const char* name;
        ViewMode mode;
        QPointF at;  // scene
        QList<QVariant> expected;
    };
    // The signal carries column, row, the original's grey value and whether the processed pixel is
    // black. This is what it carries when the pointer is on no pixel.
    const QList<QVariant> none{-1, -1, -1, false};
    // The grey comes from the original even when the pointer is on the processed image. The
    // expected values follow a ramp that restarts after 256 columns, so column 300 reads 44; scene
    // x 748.5 is column 300 as well, because the processed image starts at 448.
    const Row rows[] = {
        {"black half", ViewMode::Cleaned, {10.5, 20.5}, {10, 20, 10, true}},
        {"white half", ViewMode::Cleaned, {300.5, 20.5}, {300, 20, 300 - 256, false}},
        {"off the page", ViewMode::Cleaned, {-10.5, 20.5}, none},
        {"processed side of side by side",
         ViewMode::SideBySide,
         {448 + 300.5, 5.5},
         {300, 5, 300 - 256, false}},
        {"the gap", ViewMode::SideBySide, {420.5, 5.5}, none},
        {"original side", ViewMode::SideBySide, {3.5, 299.5}, {3, 299, 3, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        viewer->setViewMode(row.mode);
        viewer->setZoom(2);
        viewer->centerOn(row.at);
        // Changing mode, zoom or position may already report a pixel, so the spy is emptied right
        // before the move under test.
        info.clear();
        QTest::mouseMove(viewport(), toViewport(row.at));
        ASSERT_EQ(info.count(), 1);
        EXPECT_EQ(info[0], row.expected);
    }

    // Leaving reports "no pixel" once.
    viewer->centerOn(10.5, 20.5);
    QTest::mouseMove(viewport(), toViewport({10.5, 20.5}));
    info.clear();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewer.get(), &leave);
    // The second leave finds no pixel to withdraw, so the count has to stay at 1.
    QApplication::sendEvent(viewer.get(), &leave);
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info[0], none);

    // Only an original: nothing reads as black.
    viewer->setViewMode(ViewMode::Cleaned);
    showPage(rampPage(kW, kH), QImage());
    viewer->setZoom(2);
    viewer->centerOn(10.5, 20.5);
    info.clear();
    QTest::mouseMove(viewport(), toViewport({11.5, 20.5}));
    ASSERT_EQ(info.count(), 1);
    // Grey 11 is still read from the original, but with no processed image the black flag stays
    // false, although column 11 was black on the page shown before.
    EXPECT_EQ(info[0], (QList<QVariant>{11, 20, 11, false}));
}

TEST_F(DocumentViewerPointer, EmptyStateCardsAskForTheirAction)
{
    viewer->grab();  // paints, which places the cards
    QSignalSpy actions(viewer.get(), &DocumentViewer::emptyStateActionRequested);
    for (int i = 0; i < 3; ++i) {
        const QPoint centre = DocumentViewerTestAccess::cardRect(*viewer, i).center().toPoint();
        QTest::mouseMove(viewport(), centre);
        EXPECT_EQ(viewport()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre);
    }
    // A point outside the cards gives the plain arrow and a click there does nothing. Neither does
    // a right click on a card, so five clicks yield three signals.
    QTest::mouseMove(viewport(), {5, 5});
    EXPECT_EQ(viewport()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, {5, 5});
    const QPoint card1 = DocumentViewerTestAccess::cardRect(*viewer, 1).center().toPoint();
    QTest::mouseClick(viewport(), Qt::RightButton, {}, card1);

    ASSERT_EQ(actions.count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(actions[i][0].toInt(), i);
}

TEST_F(DocumentViewerPointer, TheDoneChipEndsTheToolOnlyWhileItsBannerShows)
{
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    viewer->setActiveTool(ViewerTool::Redact);
    viewer->grab();
    // Painting places the chip, so the rectangle is kept from the grab before and used below for
    // clicks at the same spot.
    const QRectF chip = DocumentViewerTestAccess::doneChipRect(*viewer);
    ASSERT_FALSE(chip.isEmpty());
    QTest::mouseMove(viewport(), chip.center().toPoint());
    EXPECT_EQ(viewport()->cursor().shape(), Qt::PointingHandCursor);

    viewer->setPeekOriginal(true);
    // The peek hides the banner, and this grab empties the chip's rectangle. A click where the
    // chip used to be must then leave the tool active.
    viewer->grab();
    EXPECT_TRUE(DocumentViewerTestAccess::doneChipRect(*viewer).isEmpty());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, chip.center().toPoint());
    EXPECT_EQ(DocumentViewerTestAccess::tool(*viewer), ViewerTool::Redact);

    viewer->setPeekOriginal(false);
    // Painted again so that the banner and its chip are back in place before the click that ends
    // the tool.
    viewer->grab();
    QSignalSpy tools(viewer.get(), &DocumentViewer::activeToolChanged);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, chip.center().toPoint());
    EXPECT_EQ(DocumentViewerTestAccess::tool(*viewer), ViewerTool::Pan);
    EXPECT_EQ(tools.count(), 1);
}

TEST_F(DocumentViewerPointer, ContextMenuIsRequestedOnlyOverAPage)
{
    QSignalSpy menus(viewer.get(), &DocumentViewer::canvasContextMenuRequested);
    const QPoint at(200, 150);
    QContextMenuEvent empty(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
    QApplication::sendEvent(viewport(), &empty);
    EXPECT_EQ(menus.count(), 0);

    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    // The global position deliberately does not match the local one, which shows that the signal
    // passes on the event's global position and not one worked out from the viewport.
    QContextMenuEvent onPage(QContextMenuEvent::Mouse, at, QPoint(1234, 567));
    QApplication::sendEvent(viewport(), &onPage);
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus[0][0].toPoint(), QPoint(1234, 567));
}

TEST_F(DocumentViewerPointer, AFocusedHighlightIsCentredOnTheProcessedImage)
{
    showPage(uniformPage(kW, kH, 160), uniformPage(kW, kH, 0));
    viewer->setViewMode(ViewMode::SideBySide);
    viewer->setZoom(4);
    // The focus has its centre at (110, 45), and on the processed image 448 is added to x. The
    // other highlight must not attract the view. At zoom 4 the view covers 75 units above its
    // centre, and 45 plus the margin of 36 leaves enough scene to centre exactly.
    viewer->setSearchHighlights({QRect(300, 200, 20, 10)}, QRect(100, 40, 20, 10));
    const QPointF centre = toScene(viewport()->rect().center());
    EXPECT_NEAR(centre.x(), 448 + 110, 1);
    EXPECT_NEAR(centre.y(), 45, 1);
}

}  // namespace
