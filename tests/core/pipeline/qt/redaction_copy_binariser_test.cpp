#include "core/pipeline/qt/redaction_copy_binariser.h"

#include "core/imaging/bit_packing.h"
#include "core/pipeline/page_binarisation.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstdlib>
#include <utility>

namespace Tessivo {
namespace {

// A 200 dpi page of dark text-like bars, pale gray blocks and lone specks: what a threshold
// or a despeckle changes shows in the 1-bit page.
QImage mixedPage()
{
    QImage page(600, 400, QImage::Format_Grayscale8);
    page.fill(250);
    QPainter painter(&page);
    for (int y = 60; y < 340; y += 40) painter.fillRect(50, y, 500, 10, QColor(20, 20, 20));
    painter.fillRect(60, 75, 200, 20, QColor(170, 170, 170));
    painter.fillRect(320, 275, 200, 20, QColor(120, 120, 120));
    for (int x = 80; x < 520; x += 37) painter.fillRect(x, 30, 3, 3, Qt::black);
    return page;
}

const PageOfFile kPlace{QStringLiteral("/in/scan.tif"), 1};

class RedactionCopyBinariser : public testing::Test {
protected:
    void TearDown() override { unsetenv("TESSIVO_TEST_ENGINE_FAULT"); }
    TessivoCore::Pipeline::Scanner engine{2};
};

// A copy is cut as the pipeline cuts the page, at the options' threshold, and never
// despeckled: the same gray page gives the page's own 1-bit page, despeckle left out.
TEST_F(RedactionCopyBinariser, CutsACopyAsThePipelineCutsThePage)
{
    struct Row {
        const char* name;
        TessivoCore::Pipeline::ThresholdRule threshold;
        bool specksWithinDespeckle;  // the cut leaves specks the page's despeckle removes
    };
    const Row rows[] = {
        {"medium level", {}, false},
        {"light threshold", {TessivoCore::Pipeline::ThresholdLevel::Fixed, 60}, true},
        {"dark threshold", {TessivoCore::Pipeline::ThresholdLevel::Fixed, 200}, false},
    };
    const QImage gray = mixedPage();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PagePipelineOptions options;
        options.threshold = row.threshold;
        options.despeckle = 3;
        options.keepToneMap = true;
        LoadedPage decoded;
        decoded.image = gray;
        decoded.dpi = 200;
        const PageResult page = preparePageOfFile(std::move(decoded), kPlace, options, engine);
        ASSERT_EQ(page.fate, PageFate::Kept);

        TessivoCore::BitonalPage copy;
        std::string failure;
        ASSERT_TRUE(redactionCopyBinariser(options, engine, 200)(gray, copy, failure)) << failure;
        EXPECT_EQ(copy.width, 600);
        EXPECT_EQ(copy.height, 400);
        EXPECT_EQ(copy.dpi, 200);
        const auto bits = TessivoCore::unpack_bitonal_page(copy);
        EXPECT_EQ(bits, TessivoCore::Pipeline::bitonal_page(page.toneMap, page.threshold, 0));
        if (row.specksWithinDespeckle) {
            EXPECT_NE(bits, page.bitonal);
        }
    }
}

// A copy the engine fails on gives the engine's reason, which names the page's failure.
TEST_F(RedactionCopyBinariser, ACopyTheEngineFailsOnGivesItsReason)
{
    ASSERT_EQ(setenv("TESSIVO_TEST_ENGINE_FAULT", "600x400", 1), 0);
    TessivoCore::BitonalPage copy;
    std::string failure;
    EXPECT_FALSE(
        redactionCopyBinariser(PagePipelineOptions{}, engine, 200)(mixedPage(), copy, failure));
    EXPECT_EQ(failure, "the binarisation engine failed (injected binarisation engine fault)");
    EXPECT_FALSE(copy.holds_page());
}

}  // namespace
}  // namespace Tessivo
