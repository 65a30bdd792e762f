#include "tests/app/workspace/page_edit_fixture.h"

#include "app/shell/inspector/page_inspector.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/page_inspector_test_access.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>

namespace {

using Panel = Tessivo::PageInspectorTestAccess;

using TessivoTest::Access;
using TessivoTest::pageWithMark;

class StyleCommands : public TessivoTest::PageEditTest {
protected:
    void SetUp() override
    {
        PageEditTest::SetUp();
        slider = Panel::thresholdSlider(*TessivoTest::windowPart<Tessivo::PageInspector>(*window));
        for (int i = 0; i < 3; ++i) addPage(pageWithMark({80, 60}, {10 * i, 10}, 10));
    }
    QList<int> thresholds()
    {
        QList<int> values;
        for (const Tessivo::BatchPage& p : records()) values.append(p.currentThreshold);
        return values;
    }
    QList<int> undo() { return {undoSteps(0), undoSteps(1), undoSteps(2)}; }

    QSlider* slider = nullptr;
};

TEST_F(StyleCommands, ThresholdStepsMoveEverySelectedPageAndADragCostsOneUndoStep)
{
    select({0, 2});
    run([&] { features().threshold->thresholdChanged(150); });
    EXPECT_EQ(thresholds(), QList<int>({150, 128, 150}));
    EXPECT_EQ(undo(), QList<int>({1, 0, 1}));
    EXPECT_EQ(Panel::thresholdValueLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
                  ->text(),
              QStringLiteral("150"));
    run([&] { features().threshold->thresholdChanged(151); });
    EXPECT_EQ(undo(), QList<int>({2, 0, 2}));

    // While the handle is held only the current page follows, and the first value takes
    // the drag's one undo step per page.
    slider->setSliderDown(true);
    for (const int value : {160, 170, 180})
        run([&] { features().threshold->thresholdChanged(value); });
    EXPECT_EQ(thresholds(), QList<int>({180, 128, 151}));
    EXPECT_EQ(undo(), QList<int>({3, 0, 3}));

    Access::setBusy(*window, true);
    run([&] { features().threshold->thresholdChanged(90); });
    EXPECT_EQ(Panel::thresholdValueLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
                  ->text(),
              QStringLiteral("90"));
    EXPECT_EQ(thresholds(), QList<int>({180, 128, 151}));
}

TEST_F(StyleCommands, StyleStrokeAndDespeckleChangeSelectedPagesThatDiffer)
{
    select({1, 2});
    records()[2].styleIndex = 2;
    run([&] { features().pageStyle->changeStyle(2); });
    EXPECT_EQ(Access::styleIndex(*window), 2);
    EXPECT_EQ(QList<int>({page(0).styleIndex, page(1).styleIndex, page(2).styleIndex}),
              QList<int>({0, 2, 2}));
    EXPECT_EQ(undo(), QList<int>({0, 1, 0}));
    // A new style takes the page's new automatic threshold.
    EXPECT_EQ(page(1).currentThreshold, page(1).tMedium);

    run([&] { features().threshold->thresholdChanged(200); });
    run([&] { features().pageStyle->changeStroke(9); });
    EXPECT_EQ(QList<int>({page(1).strokeIndex, page(2).strokeIndex}), QList<int>({2, 2}));
    EXPECT_EQ(QList<int>({page(1).currentThreshold, page(2).currentThreshold}),
              QList<int>({200, 200}));

    run([&] { features().pageStyle->changeDespeckle(3); });
    EXPECT_EQ(QList<int>({page(0).despeckleIndex, page(1).despeckleIndex, page(2).despeckleIndex}),
              QList<int>({0, 3, 3}));
    EXPECT_EQ(undo(), QList<int>({0, 4, 3}));

    run(Tessivo::CommandId::UndoPageEdit);  // the current page is page 0, which nothing changed
    Access::batch(*window).setCurrentIndex(1);
    run(Tessivo::CommandId::UndoPageEdit);
    EXPECT_EQ(page(1).despeckleIndex, 0);
    EXPECT_EQ(page(1).strokeIndex, 2);
}

TEST_F(StyleCommands, ApplyToAllPagesSetsEveryPageAndTheDefaults)
{
    // Shown, not chosen: nothing runs before the command.
    TessivoTest::windowPart<Tessivo::PageInspector>(*window)->showStyle(1, 0, 0);
    {
        const QSignalBlocker quiet(slider);
        slider->setValue(140);
    }
    window->show();

    run(Tessivo::CommandId::ApplyStyleToAllPages);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page(i).styleIndex, 1) << i;
        EXPECT_EQ(page(i).strokeIndex, 0) << i;
        EXPECT_EQ(page(i).currentThreshold, 140) << i;
    }
    EXPECT_EQ(undo(), QList<int>({1, 1, 1}));
    EXPECT_EQ(Access::styleIndex(*window), 1);
    EXPECT_TRUE(status().startsWith(QStringLiteral(
        "Applied Style, Stroke, Despeckle, and Threshold (140) to all 3 pages in ")));
    EXPECT_FALSE(TessivoTest::windowPart<QProgressBar>(*window, "watchProgressBar")->isVisible());
    EXPECT_FALSE(Access::busy(*window));
}

}  // namespace
