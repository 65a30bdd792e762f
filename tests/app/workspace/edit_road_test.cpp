// The desktop's page edits take the page road: a page edited in the window gives the same
// 1-bit page as the page pipeline (the command line's road) run on the page with the same
// cleanups, style, stroke, despeckle and threshold, and a page the engine fails on is named
// with the pipeline's reason.

#include "app/desktop/desktop_features.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/page_planes.h"
#include "app/workspace/page_cleanup_panel_dialog.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/bit_packing.h"
#include "core/pipeline/qt/page_pipeline.h"
#include "tests/app/workspace/page_edit_fixture.h"
#include "tests/app/workspace/road_sheets.h"
#include "tests/support/desktop/page_inspector_test_access.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <cstdlib>
#include <functional>
#include <vector>

namespace TessivoTest {
namespace {

using TessivoCore::Pipeline::BorderCleanup;
using TessivoCore::Pipeline::PageCleanParameters;

constexpr int kDpi = 200;

// The road's sheets and a letter with a dark scanner-bed band.
std::vector<NamedPage> edgePages()
{
    std::vector<NamedPage> pages = roadSheets();
    ScanSheet bordered = letterSheet();
    bordered.borderInches = 0.4;
    pages.push_back({"dark border", drawScanSheet(bordered)});
    return pages;
}

class EditRoad;

// One desktop edit and the pipeline's options that ask the same of a page.
struct Edit {
    const char* name;
    std::function<void(EditRoad&)> run;  // edits page 0, the current page
    PageCleanParameters clean;
    // The settings the edit gives the page; -1: the page keeps its own.
    int style = -1;
    int stroke = -1;
    int despeckle = -1;
};

class EditRoad : public PageEditTest {
public:
    // The page panel answered with every cleanup (both border boxes included), style 1,
    // stroke 2 and despeckle 2, applied to the current page.
    void applyPanel()
    {
        prompts.handleDialog([](QDialog& dialog) {
            const QList<QComboBox*> combos = dialog.findChildren<QComboBox*>();
            combos[0]->setCurrentIndex(1);
            combos[1]->setCurrentIndex(2);
            combos[2]->setCurrentIndex(2);
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
                if (box->text() != QStringLiteral("Remove Blank Pages from Batch") &&
                    !box->text().contains(QStringLiteral("on Import")))
                    box->setChecked(true);
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Apply && Close")) button->click();
            return dialog.result();
        });
        run(Tessivo::CommandId::PageCleanupPanel);
    }
    using PageEditTest::features;
    using PageEditTest::run;

protected:
    // `image` taken into the batch as page 0, current and alone, with no import cleanups.
    void takeIn(const QImage& image)
    {
        ASSERT_TRUE(window->features().intake->addPageImage(
            image, kDpi, QStringLiteral("sheet.png"), QStringLiteral("sheet"), false));
        select({0});
    }

    // `image` through the pipeline with the cleanups of `edit` and the settings it gives the
    // page, else those `taken` came in with.
    Tessivo::PageResult byPipeline(const QImage& image, const Edit& edit,
                                   const Tessivo::BatchPage& taken)
    {
        const auto setting = [](int edited, int own) { return edited >= 0 ? edited : own; };
        Tessivo::PagePipelineOptions options;
        options.clean = edit.clean;
        options.scan = Tessivo::pageScanParameters(setting(edit.style, taken.styleIndex),
                                                   setting(edit.stroke, taken.strokeIndex));
        options.despeckle = setting(edit.despeckle, taken.despeckleIndex);
        Tessivo::LoadedPage page;
        page.image = image.convertToFormat(QImage::Format_Grayscale8);
        page.dpi = kDpi;
        Tessivo::PageResult result = Tessivo::preparePageOfFile(
            std::move(page), Tessivo::PageOfFile{QStringLiteral("sheet.png"), 1}, options, engine);
        Tessivo::packPageResult(result);
        return result;
    }

    TessivoCore::Pipeline::Scanner engine;
};

std::vector<Edit> edits()
{
    PageCleanParameters panel;
    panel.borders = BorderCleanup::Crop;
    panel.punchHoles = true;
    panel.bleedThrough = true;
    panel.orient = true;
    panel.deskew = true;
    PageCleanParameters orient;
    orient.orient = true;
    PageCleanParameters deskew;
    deskew.deskew = true;
    PageCleanParameters crop;
    crop.borders = BorderCleanup::Crop;
    return {
        {"cleanup panel", [](EditRoad& road) { road.applyPanel(); }, panel, 1, 2, 2},
        {"auto-orient", [](EditRoad& road) { road.run(Tessivo::CommandId::AutoOrientSelected); },
         orient},
        {"deskew", [](EditRoad& road) { road.run(Tessivo::CommandId::AutoDeskewSelected); },
         deskew},
        {"crop borders",
         [](EditRoad& road) { road.run(Tessivo::CommandId::AutoCropBordersSelected); }, crop},
        {"style",
         [](EditRoad& road) { road.run([&] { road.features().pageStyle->changeStyle(2); }); },
         {},
         2},
        {"despeckle",
         [](EditRoad& road) { road.run([&] { road.features().pageStyle->changeDespeckle(3); }); },
         {},
         -1,
         -1,
         3},
    };
}

TEST_F(EditRoad, AnEditedPageIsThePipelinesPageForTheSameOptions)
{
    for (const NamedPage& named : edgePages()) {
        for (const Edit& edit : edits()) {
            SCOPED_TRACE(std::string(named.name) + " / " + edit.name);
            window = std::make_unique<Tessivo::DesktopWindow>();
            takeIn(named.image);
            ASSERT_EQ(records().size(), 1);
            const Tessivo::BatchPage taken = page(0);
            edit.run(*this);

            const Tessivo::PageResult expected = byPipeline(named.image, edit, taken);
            ASSERT_EQ(expected.fate, Tessivo::PageFate::Kept);
            ASSERT_TRUE(Access::batch(*window).ensureResident(0));
            const Tessivo::BatchPage& edited = page(0);
            ASSERT_EQ(QSize(edited.pageWidth, edited.pageHeight),
                      QSize(expected.width, expected.height));
            const TessivoCore::BitonalPage packed = TessivoCore::pack_bitonal_page(
                edited.bitonal.data(), edited.pageWidth, edited.pageHeight, 128, kDpi);
            EXPECT_TRUE(packed.rows == expected.packed.rows);
            EXPECT_EQ(edited.currentThreshold, expected.threshold);
        }
    }
}

TEST_F(EditRoad, AnEditTheEngineFailsOnKeepsThePageAndNamesThePipelinesReason)
{
    // The engine fails on pages of this size only, once the page is in the batch.
    QImage sheet(801, 600, QImage::Format_Grayscale8);
    sheet.fill(250);
    takeIn(sheet);
    const Tessivo::BatchPage taken = page(0);
    ASSERT_EQ(setenv("TESSIVO_TEST_ENGINE_FAULT", "801x600", 1), 0);
    run([&] { features().pageStyle->changeStyle(2); });
    const Tessivo::PageResult expected = byPipeline(sheet, Edit{"style", {}, {}, 2}, taken);
    unsetenv("TESSIVO_TEST_ENGINE_FAULT");

    ASSERT_EQ(expected.fate, Tessivo::PageFate::Failed);
    EXPECT_EQ(status(), QStringLiteral("sheet.png could not be prepared: %1.")
                            .arg(QString::fromStdString(expected.reason)));
    EXPECT_EQ(page(0).bitonal, taken.bitonal);
}

// Every edit of the selected pages computes them on the window's task, the GUI thread free
// meanwhile: the command returns with the task running and the pages not yet changed.
TEST_F(EditRoad, SelectionEditsRunOnTheWindowsTask)
{
    struct Command {
        const char* name;
        std::function<void(Tessivo::DesktopWindow&)> start;
    };
    const auto bound = [](Tessivo::CommandId id) {
        return [id](Tessivo::DesktopWindow& w) { Access::bindings(w).run(id); };
    };
    const Command commands[] = {
        {"style", [](Tessivo::DesktopWindow& w) { w.features().pageStyle->changeStyle(2); }},
        {"stroke", [](Tessivo::DesktopWindow& w) { w.features().pageStyle->changeStroke(2); }},
        {"despeckle",
         [](Tessivo::DesktopWindow& w) { w.features().pageStyle->changeDespeckle(3); }},
        {"threshold",
         [](Tessivo::DesktopWindow& w) { w.features().threshold->thresholdChanged(200); }},
        {"rotate right", bound(Tessivo::CommandId::RotateRight)},
        {"deskew", bound(Tessivo::CommandId::AutoDeskewSelected)},
        {"crop borders", bound(Tessivo::CommandId::AutoCropBordersSelected)},
        {"clean borders", bound(Tessivo::CommandId::CleanBordersSelected)},
        {"punch holes", bound(Tessivo::CommandId::RemovePunchHolesSelected)},
        {"bleed-through", bound(Tessivo::CommandId::SuppressBleedThroughSelected)},
        {"reset", bound(Tessivo::CommandId::ResetPageToOriginal)},
    };
    const QImage sheet = pageWithMark({200, 150}, {40, 40}, 20);
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        window = std::make_unique<Tessivo::DesktopWindow>();
        addPage(sheet);
        addPage(sheet);
        select({0, 1});
        const std::vector<std::uint8_t> before = page(1).bitonal;
        command.start(*window);
        EXPECT_TRUE(Access::longTaskRunning(*window));
        EXPECT_EQ(page(1).bitonal, before);
        Access::finishLongTask(*window);
        EXPECT_FALSE(Access::busy(*window));
    }

    // The release of a threshold drag cuts the other selected pages on the task too.
    window = std::make_unique<Tessivo::DesktopWindow>();
    addPage(sheet);
    addPage(sheet);
    select({0, 1});
    QSlider* slider = Tessivo::PageInspectorTestAccess::thresholdSlider(
        *windowPart<Tessivo::PageInspector>(*window));
    slider->setSliderDown(true);
    slider->setValue(60);
    slider->setSliderDown(false);
    EXPECT_TRUE(Access::longTaskRunning(*window));
    Access::finishLongTask(*window);
    EXPECT_EQ(page(1).currentThreshold, 60);
}

}  // namespace
}  // namespace TessivoTest
