/*
 * Drives the thumbnail and canvas context menus of the batch window by emitting the signals that
 * request them. The entry to pick is set on `prompts` before each emit, and `prompts` records the
 * menus shown. The handlers finish within the emit, so the tests read the menu and its effects
 * straight afterwards.
 */
#include "tests/app/workspace/batch_fixture.h"
#include "tests/support/desktop/main_window_parts.h"

#include "app/shell/viewer/document_viewer.h"

#include <QSignalSpy>
#include <QToolButton>

namespace {

using TessivoTest::Access;

class ContextMenus : public TessivoTest::BatchWindowTest {};

TEST_F(ContextMenus, ThumbnailMenuActsOnTheSelectionAndNamesItsSize)
{
    // Four pages leave one on each side of the selected rows 1 and 2, so that block can move
    // either way.
    addPages(4);
    window->show();
    QCoreApplication::processEvents();
    select({1, 2});
    // Row 2 is already selected, so the request keeps both rows and the labels count 2. The point
    // is in viewport coordinates, which is why the menu position is compared after mapToGlobal.
    const QPoint onRow2 = list()->visualItemRect(list()->item(2)).center();

    prompts.chooseMenuEntry(QStringLiteral("Move Later in Batch"));
    emit list()->customContextMenuRequested(onRow2);
    ASSERT_EQ(prompts.menus().size(), 1);
    const auto& menu = prompts.menus()[0];
    EXPECT_EQ(menu.globalPos, list()->viewport()->mapToGlobal(onRow2));
    const QStringList expected = {
        "Rotate Left 90° (2 Selected)",
        "Rotate Right 90° (2 Selected)",
        "Auto-Deskew (2 Selected)",
        "Clean Dark Borders (2 Selected)",
        "-",
        "Toggle Document Split Before Page (Ctrl+Alt+S)",
        "Rename Split Document...",
        "Auto-Split Batch Rules...",
        "-",
        "Move Earlier in Batch",
        "Move Later in Batch",
        "Select All Pages",
        "-",
        "Save Processed Page As (TIFF / PNG / PDF)...",
        "Export Selected Page(s)...",
        "Reset to Original Scan (2 Selected)",
        "-",
        "Delete Page(s) (2 Selected)",
    };
    EXPECT_EQ(menu.texts(), expected);
    EXPECT_TRUE(menu.entry(QStringLiteral("Rotate Left 90° (2 Selected)")).hasIcon);
    EXPECT_FALSE(menu.entry(QStringLiteral("Select All Pages")).hasIcon);
    // From ABCD, rows 1 and 2 (B and C) move down one place as a block, D takes row 1, and the
    // order becomes ADBC.
    EXPECT_EQ(order(), QStringLiteral("ADBC"));  // the chosen entry ran

    // A click on an unselected page selects it alone; at the end it cannot move later.
    prompts.chooseMenuEntry(QString());
    emit list()->customContextMenuRequested(list()->visualItemRect(list()->item(0)).center());
    EXPECT_EQ(selectedRows(), QList<int>{0});
    EXPECT_EQ(list()->currentRow(), 0);
    const auto& single = prompts.menus()[1];
    // A single selected page gets the plain label, with no count.
    EXPECT_TRUE(single.texts().contains(QStringLiteral("Rotate Left 90°")));
    // Row 0 is the first of four pages: nothing lies before it to move past or split from, but
    // there is room to move later.
    EXPECT_FALSE(single.entry(QStringLiteral("Move Earlier in Batch")).enabled);
    EXPECT_TRUE(single.entry(QStringLiteral("Move Later in Batch")).enabled);
    EXPECT_FALSE(
        single.entry(QStringLiteral("Toggle Document Split Before Page (Ctrl+Alt+S)")).enabled);
    // This entry stays enabled on the first page, unlike the split toggle.
    EXPECT_TRUE(single.entry(QStringLiteral("Auto-Split Batch Rules...")).enabled);
}

TEST_F(ContextMenus, CanvasMenuOffersViewCommandsOnlyWithPages)
{
    Tessivo::DocumentViewer* viewer =
        TessivoTest::windowPart<Tessivo::DocumentViewer>(*window, "pageCanvas");
    emit viewer->canvasContextMenuRequested(QPoint(10, 10));  // empty batch: no menu
    EXPECT_TRUE(prompts.menus().isEmpty());

    addPages(1);
    viewer->setImages(records()[0].original, records()[0].bitonalImage, false);
    // Zoom starts away from 100% so that the entry makes a real change, from 2.0 to 1.0. The spy
    // is created after this call and so counts only the menu's change.
    viewer->setZoom(2.0);
    QSignalSpy zoom(viewer, &Tessivo::DocumentViewer::zoomChanged);
    prompts.chooseMenuEntry(QStringLiteral("Actual Pixels (100%)"));
    emit viewer->canvasContextMenuRequested(QPoint(300, 200));
    ASSERT_EQ(prompts.menus().size(), 1);
    const auto& menu = prompts.menus()[0];
    // The canvas signal already carries a global position, so it reaches the menu unconverted,
    // unlike the thumbnail list's.
    EXPECT_EQ(menu.globalPos, QPoint(300, 200));
    EXPECT_TRUE(menu.texts().contains(QStringLiteral("Fit to Window")));
    EXPECT_TRUE(menu.texts().contains(QStringLiteral("Auto-Deskew Page")));
    EXPECT_TRUE(menu.entry(QStringLiteral("Peek Original Grayscale (Space)")).checkable);
    // This unchecked state is the baseline for the checked one expected after the entry runs.
    EXPECT_FALSE(menu.entry(QStringLiteral("Peek Original Grayscale (Space)")).checked);
    ASSERT_EQ(zoom.count(), 1);
    EXPECT_DOUBLE_EQ(zoom[0][0].toDouble(), 1.0);

    // The entry turns the peek on; the next menu shows it on (through the peek button).
    QSignalSpy peek(viewer, &Tessivo::DocumentViewer::peekOriginalChanged);
    prompts.chooseMenuEntry(QStringLiteral("Peek Original Grayscale (Space)"));
    emit viewer->canvasContextMenuRequested(QPoint(300, 200));
    ASSERT_EQ(peek.count(), 1);
    EXPECT_TRUE(peek[0][0].toBool());
    // The viewer's signal and the toolbar button must agree, whichever control turned the peek on.
    EXPECT_TRUE(TessivoTest::windowPart<QToolButton>(*window, "peekButton")->isChecked());
    prompts.chooseMenuEntry(QString());
    // A third menu is requested because entry states are recorded when a menu is shown; the second
    // was recorded before its entry ran.
    emit viewer->canvasContextMenuRequested(QPoint(300, 200));
    EXPECT_TRUE(
        prompts.menus().last().entry(QStringLiteral("Peek Original Grayscale (Space)")).checked);
}

}  // namespace
