#include "app/shell/batch_panel/batch_thumbnail_list.h"

#include "tests/support/desktop/desktop_program.h"
#include "tests/support/desktop/desktop_test.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Tessivo::BatchThumbnailList;

QStringList itemTexts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    return texts;
}

class BatchThumbnailListTest : public TessivoTest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        list = std::make_unique<BatchThumbnailList>();
        QPixmap thumbnail(104, 136);
        thumbnail.fill(Qt::white);
        for (int i = 1; i <= 4; ++i)
            list->addItem(new QListWidgetItem(QIcon(thumbnail), QStringLiteral("Page %1").arg(i)));
        list->resize(220, 900);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }

    // Enter, move and drop of a drag from outside the list, at `pos` in the viewport.
    // Returns whether the list accepted the enter and the drop.
    std::pair<bool, bool> dropFromOutside(const QMimeData& data, QPoint pos)
    {
        QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &drop);
        return {enter.isAccepted(), drop.isAccepted()};
    }

    std::unique_ptr<BatchThumbnailList> list;
};

TEST_F(BatchThumbnailListTest, PagesStandInOneColumnAndSelectWithCtrlAndShift)
{
    // Room for the thumbnail and two caption lines of the list's font below it.
    const int rowHeight = list->gridSize().height();
    EXPECT_GE(rowHeight, 136 + 2 * list->fontMetrics().lineSpacing());
    for (int i = 0; i < 4; ++i) {
        const QRect r = list->visualItemRect(list->item(i));
        EXPECT_EQ(r.top() - list->visualItemRect(list->item(0)).top(), i * rowHeight)
            << "row " << i;
        EXPECT_EQ(r.left(), list->visualItemRect(list->item(0)).left());
    }
    EXPECT_EQ(list->iconSize(), QSize(104, 136));

    const auto centre = [this](int row) { return list->visualItemRect(list->item(row)).center(); };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(2));
    EXPECT_EQ(list->selectedItems().size(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(3));
    EXPECT_EQ(list->selectedItems().size(), 3) << "rows 2 to 3 after the anchor at 2, and 0";
}

// Captions change after the items are laid out (a page's state, a document start). Items
// sized from their first one-line caption drew a second line up over the thumbnail.
TEST_F(BatchThumbnailListTest, EveryItemKeepsRoomForTwoCaptionLinesBelowItsThumbnail)
{
    // As the batch builds them: the item first, its thumbnail and full caption later.
    list->clear();
    QPixmap thumbnail(104, 136);
    thumbnail.fill(Qt::white);
    for (int i = 0; i < 3; ++i) list->addItem(QStringLiteral("%1").arg(i + 1));
    QApplication::processEvents();
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setIcon(QIcon(thumbnail));
        list->item(i)->setText(QStringLiteral("%1 \u2022 scan.png\n[Redacted]").arg(i + 1));
    }
    QApplication::processEvents();
    const int needed = 136 + 2 * list->fontMetrics().lineSpacing();
    for (int i = 0; i < list->count(); ++i)
        EXPECT_GE(list->visualItemRect(list->item(i)).height(), needed) << "row " << i;
}

// Files from elsewhere are handed on unfiltered and never reorder.
TEST_F(BatchThumbnailListTest, DroppedUrlsAreHandedOnAndNothingMoves)
{
    struct Row {
        const char* name;
        QList<QUrl> urls;
        QPoint at;
    };
    const Row rows[] = {
        {"a scan on the second page",
         {QUrl::fromLocalFile(QStringLiteral("/scans/a.tif"))},
         list->visualItemRect(list->item(1)).center()},
        {"a folder and an unsupported file below the last page",
         {QUrl::fromLocalFile(QStringLiteral("/scans/batch")),
          QUrl::fromLocalFile(QStringLiteral("/notes/readme.txt"))},
         {110, 850}},
    };
    QSignalSpy reorders(list.get(), &BatchThumbnailList::internalReorderRequested);
    QSignalSpy dropped(list.get(), &BatchThumbnailList::externalUrlsDropped);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dropped.clear();
        QMimeData data;
        data.setUrls(row.urls);
        const auto [entered, accepted] = dropFromOutside(data, row.at);
        EXPECT_TRUE(entered);
        EXPECT_TRUE(accepted);
        ASSERT_EQ(dropped.count(), 1);
        EXPECT_EQ(dropped[0][0].value<QList<QUrl>>(), row.urls);
    }
    EXPECT_EQ(reorders.count(), 0);
    EXPECT_EQ(itemTexts(*list), (QStringList{"Page 1", "Page 2", "Page 3", "Page 4"}));
}

TEST_F(BatchThumbnailListTest, OtherDragsGetTheListsOwnHandling)
{
    QSignalSpy reorders(list.get(), &BatchThumbnailList::internalReorderRequested);
    QSignalSpy dropped(list.get(), &BatchThumbnailList::externalUrlsDropped);
    QMimeData text;
    text.setText(QStringLiteral("Page 9"));
    const auto [entered, accepted] =
        dropFromOutside(text, list->visualItemRect(list->item(1)).center());
    EXPECT_FALSE(entered) << "the list takes only its own item data";
    EXPECT_FALSE(accepted);
    EXPECT_EQ(reorders.count(), 0);
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_EQ(itemTexts(*list), (QStringList{"Page 1", "Page 2", "Page 3", "Page 4"}));
}

// Qt's real drag-and-drop of the first page within the list, on an X server (the offscreen
// platform has no drag): each drop asks for one row and the list itself moves nothing.
TEST_F(BatchThumbnailListTest, DraggingPagesWithinTheListAsksForTheTargetRow)
{
    ASSERT_TRUE(TessivoTest::program_available("xvfb-run")) << "install xvfb (scripts/test does)";
    const TessivoTest::CommandResult result = TessivoTest::run_on_x_server(
        THUMBNAIL_DRAG_PROBE_PATH, {"2:upper", "2:lower", "end", "0:lower"});
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(result.output,
              "2:upper 2\n"  // upper half of row 2: before it
              "2:lower 3\n"  // lower half: after it
              "end 4\n"      // below the last item: the end
              "0:lower 1\n"  // onto its own lower half
              "order Page 1 Page 2 Page 3 Page 4\n");
}

}  // namespace
