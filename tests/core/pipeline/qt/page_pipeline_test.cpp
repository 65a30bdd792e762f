/*
 * Feeds drawn pages, already in memory, through the page pipeline and checks the fate, failure
 * text and planes of each result. The tests share a fixture that owns the Scanner and clears the
 * injected engine fault after each of them. Between them they cover pages that fail, pages dropped
 * as blank, pages kept with their planes, and pages whose reading fails although the page itself
 * is kept.
 */
#include "core/pipeline/qt/page_pipeline.h"

#include "core/pipeline/page_binarisation.h"
#include "core/pipeline/qt/page_failure_text.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstdlib>
#include <stdexcept>

namespace Tessivo {
namespace {

// A 200 dpi page of dark bars, slanted by `skewDegrees` when not 0.
QImage barsPage(int width, int height, double skewDegrees = 0.0)
{
    QImage page(width, height, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    // Moving the origin to the centre and back makes the page turn about its middle, so a small
    // skew keeps the bars near their place.
    painter.translate(width / 2.0, height / 2.0);
    painter.rotate(skewDegrees);
    painter.translate(-width / 2.0, -height / 2.0);
    // A 600 x 400 page gets six bars, 480 wide and 12 high, starting at rows 80 to 280.
    for (int y = 80; y < height - 80; y += 40) painter.fillRect(60, y, width - 120, 12, Qt::black);
    return page;
}

LoadedPage decoded(QImage image, QImage colour = {})
{
    LoadedPage page;
    page.image = std::move(image);
    page.dpi = 200;
    page.colorOriginal = std::move(colour);
    return page;
}

const PageOfFile kPlace{QStringLiteral("/in/scan.tif"), 3};

class PagePipeline : public testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so a fault set by one test cannot reach the
    // next.
    void TearDown() override { unsetenv("TESSIVO_TEST_ENGINE_FAULT"); }
    TessivoCore::Pipeline::Scanner engine{2};
};

// Each failure kind names the page by its number in its own file, with the reason.
TEST_F(PagePipeline, AFailedPageIsNamedWithItsKindAndReason)
{
    // The width of 601 is used by no other page here, so the fault hits just the second row's
    // page. The first row has no image and must fail as undecoded.
    ASSERT_EQ(setenv("TESSIVO_TEST_ENGINE_FAULT", "601x400", 1), 0);
    struct Row {
        const char* name;
        QImage image;
        PageFailure kind;
        QString failure;
    };
    const Row rows[] = {
        {"no image", QImage(), PageFailure::Undecoded,
         undecodedPageText(3, kPlace.file, "no image")},
        {"the engine fails", barsPage(601, 400), PageFailure::Unprepared,
         unpreparedPageText(3, kPlace.file,
                            "the binarisation engine failed (injected binarisation engine "
                            "fault)")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PageResult result =
            runPagePipeline(decoded(row.image), kPlace, PagePipelineOptions{}, engine);
        EXPECT_EQ(result.fate, PageFate::Failed);
        EXPECT_EQ(result.failureKind, row.kind);
        EXPECT_EQ(result.failure, row.failure);
        // A failed page hands on no packed bitmap, so callers cannot store half a result.
        EXPECT_FALSE(result.packed.holds_page());
    }
}

// The options decide the outcome; the order of the steps stays the pipeline's.
TEST_F(PagePipeline, TheOptionsChooseThresholdBlankDropAndPlanesKept)
{
    QImage blank(600, 400, QImage::Format_Grayscale8);
    blank.fill(250);
    PagePipelineOptions drop;
    drop.dropBlank = true;
    EXPECT_EQ(runPagePipeline(decoded(blank), kPlace, drop, engine).fate, PageFate::Blank);
    // The same sheet is kept without dropBlank: being blank is no failure, and only the option
    // removes it.
    EXPECT_EQ(runPagePipeline(decoded(blank), kPlace, PagePipelineOptions{}, engine).fate,
              PageFate::Kept);

    PagePipelineOptions chosen;
    chosen.threshold = {TessivoCore::Pipeline::ThresholdLevel::Fixed, 200};
    chosen.keepGray = true;
    chosen.keepToneMap = true;
    const PageResult kept = preparePageOfFile(decoded(barsPage(600, 400)), kPlace, chosen, engine);
    ASSERT_EQ(kept.fate, PageFate::Kept);
    EXPECT_EQ(kept.threshold, 200);
    EXPECT_EQ(kept.gray.size(), QSize(600, 400));
    EXPECT_EQ(kept.toneMap.width, 600);
    // The kept tone map must be the one the page was cut from, so cutting it again at 200 gives
    // the same bitmap.
    EXPECT_EQ(kept.bitonal, TessivoCore::Pipeline::bitonal_page(kept.toneMap, 200, 0));
    EXPECT_EQ(kept.quarterTurns, 0);
}

// Deskewed, the colour plane follows the gray page's geometry and size.
TEST_F(PagePipeline, TheColourPlaneFollowsTheGeometry)
{
    PagePipelineOptions options;
    options.clean.deskew = true;
    options.keepColour = true;
    QImage colour = barsPage(800, 600, 3.0).convertToFormat(QImage::Format_RGB32);
    // The plane is passed by value, so the local colour stays skewed and can be replayed through
    // the result's geometry below.
    const PageResult result =
        runPagePipeline(decoded(barsPage(800, 600, 3.0), colour), kPlace, options, engine);
    ASSERT_EQ(result.fate, PageFate::Kept);
    EXPECT_NE(result.geometry.skew, 0.0);
    EXPECT_EQ(result.quarterTurns, -1);
    EXPECT_EQ(result.colour.size(), QSize(result.width, result.height));
    EXPECT_EQ(result.colour, followPageGeometry(colour, result.geometry));
}

// A reading that fails leaves the page kept, named as unread; one that throws is a failed one.
TEST_F(PagePipeline, AnUnreadPageIsKeptAndNamed)
{
    PagePipelineOptions options;
    options.recognise = true;
    // The return type is spelled out because a body that only throws would deduce void.
    options.engine = [](const TessivoCore::BitonalPage&, const OcrSettings&,
                        const QList<QRect>&) -> OcrPageResult {
        throw std::runtime_error("engine crashed");
    };
    const PageResult result = runPagePipeline(decoded(barsPage(600, 400)), kPlace, options, engine);
    EXPECT_EQ(result.fate, PageFate::Kept);
    // Set although the reading failed, so it does not tell success; failureKind does.
    EXPECT_TRUE(result.recognised);
    EXPECT_EQ(result.failureKind, PageFailure::Unread);
    EXPECT_EQ(result.failure,
              QStringLiteral("Page 3 of '/in/scan.tif' could not be read: engine crashed."));
    EXPECT_TRUE(result.packed.holds_page());
}

}  // namespace
}  // namespace Tessivo
