/*
 * Checks the parts of a built window around the page: the batch dock, the status bar, and the
 * wiring between the thumbnail list, the batch's current index, the inspector header and the
 * canvas. Widgets are found by type and object name through windowPart, and internal state is
 * reached through Access. A row change travels from the list to the current index and on to the
 * header and canvas, unless the window is busy or the row lies outside the batch. Pages are put
 * straight into the batch's records, so no image file has to be imported.
 */
#include "app/desktop/desktop_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/page_inspector_test_access.h"

#include <QAction>
#include <QBoxLayout>
#include <QDockWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>

namespace {

using Panel = Tessivo::PageInspectorTestAccess;

using Tessivo::DesktopWindow;
using Access = Tessivo::MainWindowTestAccess;

class MainWindowLayout : public TessivoTest::DesktopTest {};

TEST_F(MainWindowLayout, BatchDockIsAMovableLeftPanelOfPageButtons)
{
    DesktopWindow window;
    QDockWidget* dock = TessivoTest::windowPart<QDockWidget>(window, "batchDock");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Batch Queue"));
    // Compared for equality, so a closable or floatable flag added to the dock fails here as well
    // as a missing movable one.
    EXPECT_EQ(dock->features(), QDockWidget::DockWidgetMovable);
    EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_EQ(window.dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    ASSERT_NE(dock->widget(), nullptr);
    EXPECT_EQ(dock->widget()->minimumWidth(), 186);
    EXPECT_EQ(dock->widget()->maximumWidth(), 250);
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(window, "batchPageCount")->text(),
              QStringLiteral("0 Pages"));

    // The name serves failure messages only. iconOnly selects the fixed-size check below; it does
    // not say which buttons have an icon, since Delete has both text and icon.
    struct Row {
        const char* name;
        QPushButton* button;
        const char* text;
        const char* toolTip;
        bool iconOnly;
    };
    // A failed lookup leaves a null button in its row. The loop asserts each pointer before using
    // it, so the table can be filled without checks.
    const Row rows[] = {
        {"split", TessivoTest::windowPart<QPushButton>(window, "batchSplitButton"), "",
         "Split batch into multiple documents (Every N pages, Blank sheets, Patch-II/Keyword)",
         true},
        {"move up", TessivoTest::windowPart<QPushButton>(window, "batchMoveUpButton"), "",
         "Move selected page(s) earlier in batch", true},
        {"move down", TessivoTest::windowPart<QPushButton>(window, "batchMoveDownButton"), "",
         "Move selected page(s) later in batch", true},
        {"delete", TessivoTest::windowPart<QPushButton>(window, "batchDeleteButton"), "Delete",
         "Remove selected page(s) from batch (Del)", false},
        {"clear", TessivoTest::windowPart<QPushButton>(window, "batchClearAllButton"), "Clear All",
         "Discard all pages in batch queue (Ctrl+Shift+X)", false},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.button, nullptr) << row.name;
        EXPECT_TRUE(dock->isAncestorOf(row.button)) << row.name;
        EXPECT_EQ(row.button->text(), QString::fromUtf8(row.text)) << row.name;
        EXPECT_EQ(row.button->toolTip(), QString::fromUtf8(row.toolTip)) << row.name;
        // Equal minimum and maximum sizes pin the button at 26 x 24 whatever the layout offers.
        // Buttons with text are left out because their width depends on the font.
        if (row.iconOnly) {
            EXPECT_EQ(row.button->minimumSize(), QSize(26, 24)) << row.name;
            EXPECT_EQ(row.button->maximumSize(), QSize(26, 24)) << row.name;
        }
    }
    EXPECT_FALSE(
        TessivoTest::windowPart<QPushButton>(window, "batchDeleteButton")->icon().isNull());
    EXPECT_FALSE(TessivoTest::windowPart<QPushButton>(window, "batchSplitButton")->icon().isNull());
    EXPECT_TRUE(
        TessivoTest::windowPart<QPushButton>(window, "batchClearAllButton")->icon().isNull());
    // Only the toolbar's icons follow a theme switch.
    for (const Tessivo::IconBinding& binding : Access::iconBindings(window))
        EXPECT_FALSE(dock->isAncestorOf(binding.button));
}

TEST_F(MainWindowLayout, StatusBarShowsProgressPixelInfoAndEngineStatusInOrder)
{
    DesktopWindow window;
    window.show();
    QProgressBar* progress = TessivoTest::windowPart<QProgressBar>(window, "watchProgressBar");
    QLabel* pixelInfo = TessivoTest::windowPart<QLabel>(window, "pixelInfoLabel");
    QLabel* engine = TessivoTest::windowPart<QLabel>(window, "engineStatusLabel");
    ASSERT_TRUE(progress && pixelInfo && engine);
    for (QWidget* widget : std::initializer_list<QWidget*>{progress, pixelInfo, engine})
        EXPECT_EQ(widget->parentWidget(), window.statusBar());
    // isHidden() reads the bar's own state, so it stays meaningful although the window around it
    // is shown: showing a parent does not reveal a child that was hidden explicitly.
    EXPECT_TRUE(progress->isHidden());
    EXPECT_EQ(progress->maximumWidth(), 180);
    EXPECT_EQ(engine->text(), QStringLiteral("Ready • AVX2 Cognitive Engine"));
    EXPECT_TRUE(pixelInfo->text().isEmpty());

    // A hidden widget gets no place in a layout, so the bar is shown before positions are
    // compared. Activating the layout sets the geometry at once instead of waiting for the event
    // loop.
    progress->show();
    window.statusBar()->layout()->activate();
    EXPECT_LT(progress->x(), pixelInfo->x());
    EXPECT_LT(pixelInfo->x(), engine->x());
}

TEST_F(MainWindowLayout, CurrentRowFollowsTheListButNotWhileBusyOrOutsideTheBatch)
{
    DesktopWindow window;
    // Records are appended without list items, so the list cannot drive anything in this test and
    // the rows are handed to the window through Access.
    auto& pages = TessivoTest::pageRecords(Access::batch(window));
    for (const char* name : {"first.tif", "second.tif", "third.tif"}) {
        Tessivo::BatchPage page;
        // Takes the next id from the batch's own store, so the pages get distinct ids and later
        // ids continue after them.
        page.swapId = ++Access::batch(window).swapStore().lastSwapId;
        page.sourceName = QString::fromUtf8(name);
        page.resident = false;  // never saved: cannot be loaded
        page.dirty = false;
        pages.append(page);
    }
    // Only the third page has an undo step. With the action switched off by hand, finding it
    // enabled at the end proves that showing row 2 refreshed it.
    pages[2].undoStack.append(Tessivo::PageUndoEntry{});
    QAction* undo = TessivoTest::undoItem(window);
    undo->setEnabled(false);

    Access::showCurrentRow(window, -1);  // the list was cleared
    // Three pages have rows 0 to 2, so 3 is the first row past the end. Both this and -1 must
    // leave the current index at 0.
    Access::showCurrentRow(window, 3);
    EXPECT_EQ(Access::batch(window).currentIndex(), 0);
    Access::setBusy(window, true);
    // Row 1 is a valid page, so the busy state is the one thing that can keep the index at 0 here.
    Access::showCurrentRow(window, 1);
    EXPECT_EQ(Access::batch(window).currentIndex(), 0);
    Access::setBusy(window, false);

    // A page that cannot be loaded still becomes current and is described.
    Access::showCurrentRow(window, 2);
    EXPECT_EQ(Access::batch(window).currentIndex(), 2);
    EXPECT_EQ(Panel::headerLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(window))->text(),
              QStringLiteral("Page 3 of 3 • third.tif"));
    EXPECT_TRUE(undo->isEnabled());
}

// A window whose batch holds `count` resident 30 x 20 pages named "p0", "p1", ... with one
// list item each, as page intake leaves them.
void fillBatch(DesktopWindow& window, int count)
{
    for (int i = 0; i < count; ++i) {
        Tessivo::BatchPage page;
        page.swapId = ++Access::batch(window).swapStore().lastSwapId;
        page.sourceName = QStringLiteral("p%1").arg(i);
        // The 30-pixel width is what the tests later read back from the viewer to tell that a page
        // is on the canvas.
        page.original = QImage(30, 20, QImage::Format_Grayscale8);
        page.original.fill(Qt::gray);
        page.bitonalImage = QImage(30, 20, QImage::Format_Grayscale8);
        page.bitonalImage.fill(Qt::white);
        // The record goes in before its list item, so row i already has a page behind it if the
        // list reports a change.
        TessivoTest::pageRecords(Access::batch(window)).append(page);
        TessivoTest::windowPart<Tessivo::BatchThumbnailList>(window)->addItem(
            QStringLiteral("p%1").arg(i));
    }
}

TEST_F(MainWindowLayout, TheListDrivesTheCurrentPageUnlessBusy)
{
    DesktopWindow window;
    fillBatch(window, 3);
    Tessivo::BatchThumbnailList* list =
        TessivoTest::windowPart<Tessivo::BatchThumbnailList>(window);
    Tessivo::DocumentViewer* viewer =
        TessivoTest::windowPart<Tessivo::DocumentViewer>(window, "pageCanvas");
    ASSERT_TRUE(list && viewer);
    EXPECT_EQ(window.centralWidget(), viewer);
    EXPECT_TRUE(TessivoTest::windowPart<QDockWidget>(window, "batchDock")->isAncestorOf(list));
    EXPECT_EQ(list->contextMenuPolicy(), Qt::CustomContextMenu);

    // Sets the row on the widget itself, so this covers the connection from the list's signal as
    // well as the handler. Row 1 becomes index 1, and the header counts from one: "Page 2 of 3".
    list->setCurrentRow(1);
    EXPECT_EQ(Access::batch(window).currentIndex(), 1);
    EXPECT_EQ(viewer->displayedImageWidth(), 30);
    EXPECT_EQ(Panel::headerLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(window))->text(),
              QStringLiteral("Page 2 of 3 • p1"));

    // While busy a click moves the selection only; the next change catches up.
    Access::setBusy(window, true);
    list->setCurrentRow(2);
    EXPECT_EQ(Access::batch(window).currentIndex(), 1);
    EXPECT_EQ(Panel::headerLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(window))->text(),
              QStringLiteral("Page 2 of 3 • p1"));
    // One selected page adds nothing to the count label; the "Sel" part is expected below, once
    // two are selected.
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(window, "batchPageCount")->text(),
              QStringLiteral("3 Pages"));
    Access::setBusy(window, false);
    // Adds row 0 to the selection without moving the current row, which is still 2 from the click
    // while busy. That makes two selected pages.
    list->item(0)->setSelected(true);
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(window, "batchPageCount")->text(),
              QStringLiteral("3 Pages • 2 Sel"));

    // Clearing the widget leaves the records alone. The index stays at 1 and the canvas keeps its
    // 30-pixel image, because row -1 is ignored.
    list->clear();  // current row -1
    EXPECT_EQ(Access::batch(window).currentIndex(), 1);
    EXPECT_EQ(viewer->displayedImageWidth(), 30);
}

TEST_F(MainWindowLayout, CanvasSignalsReachZoomPeekAndPixelInfo)
{
    DesktopWindow window;
    const QToolButton* zoom = TessivoTest::windowPart<QToolButton>(window, "zoomButton");
    QToolButton* peek = TessivoTest::windowPart<QToolButton>(window, "peekButton");
    Tessivo::DocumentViewer* viewer =
        TessivoTest::windowPart<Tessivo::DocumentViewer>(window, "pageCanvas");

    emit viewer->zoomChanged(1.125);  // exactly 112.5 %: the half rounds up
    EXPECT_EQ(zoom->text(), QStringLiteral("113%"));
    emit viewer->zoomChanged(0.5);
    EXPECT_EQ(zoom->text(), QStringLiteral("50%"));

    // The spy must exist before the signal is emitted. The button has to end up checked without
    // emitting toggled, or the change would be sent back to the canvas it came from.
    QSignalSpy peekToggles(peek, &QToolButton::toggled);
    emit viewer->peekOriginalChanged(true);
    EXPECT_TRUE(peek->isChecked());
    EXPECT_EQ(peekToggles.count(), 0);  // the canvas already peeks: nothing to ask it

    // The arguments come out as position (4, 9), source value 200 and the flag as Black. A light
    // source value next to Black shows that the word follows the flag and is not worked out from
    // 200.
    emit viewer->cursorPixelInfo(4, 9, 200, true);
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(window, "pixelInfoLabel")->text(),
              QStringLiteral("(4, 9) • Src: 200 → Black"));
}

}  // namespace
