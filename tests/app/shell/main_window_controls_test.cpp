/*
 * Checks that the batch panel, the toolbar, the page actions and the inspector show the state of
 * the batch. The tests write page records directly, set the current index or the list selection,
 * then call updateBatchControls() or refreshInspector() and read the widgets back. Signal spies
 * make sure that showing a value isn't mistaken for a user changing it. The last test covers the
 * live threshold display, whose immediate repaints are limited in time.
 */
#include "app/desktop/desktop_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/inspector/page_inspector.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/page_inspector_test_access.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

#include <memory>

namespace {

using Panel = Tessivo::PageInspectorTestAccess;

using Tessivo::BatchPage;
using Tessivo::DesktopWindow;
using Access = Tessivo::MainWindowTestAccess;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false lets the event travel on, so the widget still paints while it is being
        // counted.
        return false;
    }
};

// A window as the program builds it: the controls drive its own toolbar widgets, page
// actions and inspector.
class BatchControls : public TessivoTest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        window = std::make_unique<DesktopWindow>();
    }

    // Replaces the batch with `count` bare records and sets a split mark before each listed page.
    // The marks are indexes from 0 and must be below `count`, as they index the list directly. The
    // controls are not refreshed here; the caller does that.
    void setPages(int count, std::initializer_list<int> splitBefore = {})
    {
        auto& pages = TessivoTest::pageRecords(Access::batch(*window));
        pages.clear();
        for (int i = 0; i < count; ++i) {
            BatchPage page;
            page.swapId = i + 1;
            pages.append(page);
        }
        for (const int i : splitBefore) pages[i].splitBefore = true;
    }

    Tessivo::PageInspector& inspector()
    {
        return *TessivoTest::windowPart<Tessivo::PageInspector>(*window);
    }

    std::unique_ptr<DesktopWindow> window;
};

// One window serves all rows, so each row also checks that nothing is left over from the row
// before.
TEST_F(BatchControls, CountAndMoveButtonsFollowTheBatch)
{
    struct Row {
        const char* name;
        int pages;
        std::initializer_list<int> splitBefore;
        int current;
        const char* count;
        bool moveUp, moveDown, split;
    };
    // A mark before index i starts a new document there: marks at 2 and 4 cut five pages into 1-2,
    // 3-4 and 5, so 3 documents. Moving up needs a page before the current one and moving down a
    // page after it; with 5 pages, index 0 allows only down and index 4 only up. Splitting is off
    // for a single page but stays on at index 0 of five.
    const Row rows[] = {
        {"one page", 1, {}, 0, "1 Page", false, false, false},
        {"one document", 5, {}, 2, "5 Pages", true, true, true},
        {"marks on pages 3 and 5", 5, {2, 4}, 2, "5 Pages • 3 Docs", true, true, true},
        {"the first page's mark starts nothing", 5, {0}, 2, "5 Pages", true, true, true},
        {"first page current", 5, {}, 0, "5 Pages", false, true, true},
        {"last page current", 5, {}, 4, "5 Pages", true, false, true},
    };
    DesktopWindow& w = *window;
    for (const Row& row : rows) {
        setPages(row.pages, row.splitBefore);
        // Set after the pages, because an index beyond the batch is clamped to its last page.
        Access::batch(w).setCurrentIndex(row.current);
        Access::updateBatchControls(w);
        EXPECT_EQ(TessivoTest::windowPart<QLabel>(w, "batchPageCount")->text(),
                  QString::fromUtf8(row.count))
            << row.name;
        EXPECT_EQ(TessivoTest::windowPart<QPushButton>(w, "batchMoveUpButton")->isEnabled(),
                  row.moveUp)
            << row.name;
        EXPECT_EQ(TessivoTest::windowPart<QPushButton>(w, "batchMoveDownButton")->isEnabled(),
                  row.moveDown)
            << row.name;
        EXPECT_EQ(TessivoTest::windowPart<QPushButton>(w, "batchSplitButton")->isEnabled(),
                  row.split)
            << row.name;
        // With nothing selected in the thumbnail list, the scope offers the current page rather
        // than a count.
        EXPECT_EQ(Panel::scopeSelectedRadio(inspector())->text(), QStringLiteral("Current Page"))
            << row.name;
    }
    // The last row left five pages in the batch, which these labels have to count.
    EXPECT_EQ(Panel::scopeAllRadio(inspector())->text(), QStringLiteral("All (5)"));
    // Qt shows the doubled ampersand as a single one; alone, it would mark a shortcut letter.
    EXPECT_EQ(Panel::applyToAllButton(inspector())->text(),
              QStringLiteral("Apply Style && Threshold to All (5)"));
    // The element type is spelled out because a braced list of different widget pointers has no
    // single type to deduce.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             Panel::applyToAllButton(inspector()), Panel::thresholdSlider(inspector()),
             TessivoTest::windowPart<QToolButton>(w, "peekButton"),
             TessivoTest::windowPart<QToolButton>(w, "zoomButton"),
             TessivoTest::windowPart<QPushButton>(w, "batchDeleteButton"),
             TessivoTest::windowPart<QPushButton>(w, "batchClearAllButton")})
        EXPECT_TRUE(widget->isEnabled());
    for (QAction* action : Access::pageActions(w)) EXPECT_TRUE(action->isEnabled());
}

// The count label has room for one extra: the number of selected pages if there are several,
// otherwise the number of documents. Labels count pages from 1, so current index 3 is named Page
// 4.
TEST_F(BatchControls, ASelectionOfSeveralPagesIsCountedAndNamed)
{
    DesktopWindow& w = *window;
    setPages(5, {2, 4});
    Tessivo::BatchThumbnailList* list = TessivoTest::windowPart<Tessivo::BatchThumbnailList>(w);
    // setPages() fills the records but not the thumbnail list, so one item per page is added to
    // have something to select.
    for (int i = 0; i < 5; ++i) list->addItem(QString::number(i));
    list->item(1)->setSelected(true);
    list->item(3)->setSelected(true);
    Access::batch(w).setCurrentIndex(3);

    Access::updateBatchControls(w);
    Access::refreshInspector(w);
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(w, "batchPageCount")->text(),
              QStringLiteral("5 Pages • 2 Sel"));
    EXPECT_EQ(Panel::scopeSelectedRadio(inspector())->text(), QStringLiteral("Selected (2)"));
    EXPECT_EQ(Panel::headerLabel(inspector())->text(),
              QStringLiteral("Editing 2 Selected Pages (Active: Page 4 of 5)"));
    EXPECT_TRUE(TessivoTest::windowPart<QPushButton>(w, "batchMoveUpButton")->isEnabled());
    EXPECT_TRUE(TessivoTest::windowPart<QPushButton>(w, "batchMoveDownButton")->isEnabled());

    // A single selected row no longer counts as a selection of several, so the label returns to
    // the documents: marks at 2 and 4 give 3.
    list->item(1)->setSelected(false);
    Access::updateBatchControls(w);
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(w, "batchPageCount")->text(),
              QStringLiteral("5 Pages • 3 Docs"));
}

TEST_F(BatchControls, AnEmptiedBatchDisablesPageControlsAndDropsThePeek)
{
    DesktopWindow& w = *window;
    setPages(3);
    Access::updateBatchControls(w);
    // The peek and the pixel readout are first put into a state that the emptied batch has to
    // undo. Left at their starting values, the checks further down could pass by themselves.
    TessivoTest::windowPart<QToolButton>(w, "peekButton")->setChecked(true);
    TessivoTest::windowPart<QLabel>(w, "pixelInfoLabel")
        ->setText(QStringLiteral("(1, 2) • Src: 3 → Black"));

    setPages(0);
    Access::updateBatchControls(w);
    // Disabling a Qt button leaves its checked state alone, so switching the peek off is a step of
    // its own.
    EXPECT_FALSE(TessivoTest::windowPart<QToolButton>(w, "peekButton")->isChecked());
    EXPECT_FALSE(TessivoTest::windowPart<QToolButton>(w, "peekButton")->isEnabled());
    for (QWidget* widget : std::initializer_list<QWidget*>{
             Panel::applyToAllButton(inspector()), Panel::thresholdSlider(inspector()),
             TessivoTest::windowPart<QToolButton>(w, "zoomButton"),
             TessivoTest::windowPart<QPushButton>(w, "batchDeleteButton"),
             TessivoTest::windowPart<QPushButton>(w, "batchClearAllButton"),
             TessivoTest::windowPart<QPushButton>(w, "batchSplitButton"),
             TessivoTest::windowPart<QPushButton>(w, "batchMoveUpButton"),
             TessivoTest::windowPart<QPushButton>(w, "batchMoveDownButton")})
        EXPECT_FALSE(widget->isEnabled());
    for (QAction* action : Access::pageActions(w)) EXPECT_FALSE(action->isEnabled());
    EXPECT_EQ(TessivoTest::windowPart<QLabel>(w, "batchPageCount")->text(),
              QStringLiteral("0 Pages"));
    // An empty batch drops the number altogether instead of showing "All (0)".
    EXPECT_EQ(Panel::scopeAllRadio(inspector())->text(), QStringLiteral("All Pages"));
    EXPECT_EQ(Panel::applyToAllButton(inspector())->text(),
              QStringLiteral("Apply Style && Threshold to All Pages"));
    EXPECT_TRUE(TessivoTest::windowPart<QLabel>(w, "pixelInfoLabel")->text().isEmpty());
}

// A refresh copies the current page's values into the same controls the user edits with. A signal
// sent during that would look like an edit, so the spies must stay silent while the values change.
TEST_F(BatchControls, InspectorShowsTheCurrentPageWithoutFiringItsControls)
{
    DesktopWindow& w = *window;
    Access::refreshInspector(w);
    EXPECT_EQ(Panel::headerLabel(inspector())->text(),
              QStringLiteral("No Document Loaded — Ready for Scan or File Drop"));

    setPages(4);
    auto& pages = TessivoTest::pageRecords(Access::batch(w));
    pages[1].sourceName = QStringLiteral("invoice.pdf");
    pages[1].styleIndex = 7;  // beyond the combo: its last item
    pages[1].strokeIndex = 1;
    // Below the first item, so the combo has to show item 0.
    pages[1].despeckleIndex = -2;
    // Above the slider's limit: the slider stops at 245, while the label still gives the page's
    // own 250.
    pages[1].currentThreshold = 250;
    // The spies are attached before either refresh, so they cover the switch between two pages as
    // well.
    QSignalSpy styleSignals(Panel::styleCombo(inspector()), &QComboBox::currentIndexChanged);
    QSignalSpy sliderSignals(Panel::thresholdSlider(inspector()), &QSlider::valueChanged);
    // This item ends up checked below, yet its toggled signal must not be heard.
    QSignalSpy styleActionSignals(TessivoTest::styleItem(w, 2), &QAction::toggled);

    Access::batch(w).setCurrentIndex(9);  // clamped to the last page
    Access::refreshInspector(w);
    // Index 9 became 3, shown as Page 4. That page has no source name, hence the general wording.
    EXPECT_EQ(Panel::headerLabel(inspector())->text(),
              QStringLiteral("Page 4 of 4 • Scanned Page"));
    Access::batch(w).setCurrentIndex(1);
    Access::refreshInspector(w);
    EXPECT_EQ(Panel::headerLabel(inspector())->text(), QStringLiteral("Page 2 of 4 • invoice.pdf"));
    EXPECT_EQ(Panel::styleCombo(inspector())->currentIndex(), 2);
    EXPECT_EQ(Panel::strokeCombo(inspector())->currentIndex(), 1);
    EXPECT_EQ(Panel::despeckleCombo(inspector())->currentIndex(), 0);
    EXPECT_EQ(Panel::thresholdSlider(inspector())->minimum(), 15);
    EXPECT_EQ(Panel::thresholdSlider(inspector())->maximum(), 245);
    EXPECT_EQ(Panel::thresholdSlider(inspector())->value(), 245);
    EXPECT_EQ(Panel::thresholdValueLabel(inspector())->text(), QStringLiteral("250"));
    EXPECT_TRUE(TessivoTest::styleItem(w, 2)->isChecked());
    EXPECT_FALSE(TessivoTest::styleItem(w, 0)->isChecked());
    EXPECT_EQ(styleSignals.count(), 0);
    EXPECT_EQ(sliderSignals.count(), 0);
    EXPECT_EQ(styleActionSignals.count(), 0);
}

// The time limit is tested without sleeping: the test moves the stamp of the last repaint relative
// to the panel's own clock. Three calls cover the first repaint, one that comes too early and one
// that is due again. The slider's value follows in all three; only the immediate repaint is held
// back.
TEST_F(BatchControls, LiveThresholdRepaintsAtMostOncePer25Milliseconds)
{
    QSlider* slider = Panel::thresholdSlider(inspector());
    // Disabled and with a wrong range on purpose, so that showLiveThreshold() has to enable the
    // slider and set 15 to 245 itself.
    slider->setEnabled(false);
    slider->setRange(0, 10);
    // Attached after setRange(), which can move the value and emit a signal of its own.
    QSignalSpy sliderSignals(slider, &QSlider::valueChanged);
    window->show();
    QCoreApplication::processEvents();  // exposed and painted once: repaints now draw at once
    // A local object, destroyed before the fixture's window; Qt removes the event filter along
    // with it.
    PaintCounter counter;
    slider->installEventFilter(&counter);

    inspector().showLiveThreshold(7);  // the first call always repaints
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_EQ(slider->minimum(), 15);
    EXPECT_EQ(slider->maximum(), 245);
    EXPECT_EQ(slider->value(), 15);
    // The live label shows the limited value, so 7 reads as 15. That differs from
    // refreshInspector(), where a page's 250 stays 250 in the label.
    EXPECT_EQ(Panel::thresholdValueLabel(inspector())->text(), QStringLiteral("15"));
    EXPECT_EQ(sliderSignals.count(), 0);
    // One repaint may bring more than one paint event, so the number seen is kept as the baseline
    // instead of assuming 1.
    const int paintsOfARepaint = counter.paints;
    EXPECT_GT(paintsOfARepaint, 0);

    // A repaint stamped 10 ms from now: the next value waits for the normal update.
    Panel::lastLiveRepaintNs(inspector()) = Panel::liveThresholdClockNs(inspector()) + 10'000'000;
    inspector().showLiveThreshold(130);
    EXPECT_EQ(slider->value(), 130);
    // No event loop runs between the call and this check, so a normal update is still waiting. The
    // count could only have risen if the call had painted at once.
    EXPECT_EQ(counter.paints, paintsOfARepaint);

    // The stamp lies a full 25 ms back and the clock runs on until the call reads it, so the limit
    // is reached and this value is painted immediately.
    Panel::lastLiveRepaintNs(inspector()) = Panel::liveThresholdClockNs(inspector()) - 25'000'000;
    inspector().showLiveThreshold(131);
    EXPECT_GT(counter.paints, paintsOfARepaint);
    EXPECT_EQ(sliderSignals.count(), 0);
}

}  // namespace
