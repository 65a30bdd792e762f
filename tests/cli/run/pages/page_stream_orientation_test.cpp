// --auto-orient reads every page with the system OCR before its recognition. With the neural
// recogniser the stream prepares only half as many pages at once as it has workers, so only
// that many system OCR worker processes live beside it, and every page still comes out upright.
#include "cli/run/pages/page_stream.h"

#include "core/imaging/qt/adapters/page_geometry_adapters.h"
#include "platform/ocr/worker/system_ocr_worker.h"
#include "tests/cli/run/pages/stream_test_run.h"
#include "tests/support/gui_application.h"
#include "tests/support/process_table.h"
#include "tests/support/test_environment.h"
#include "tests/support/text_page.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace Tessivo {
namespace {

// Text in the top half of a portrait page at 100 dpi, fed turned clockwise by `turn` degrees.
LoadedPage fedTurned(int turn)
{
    const TessivoTest::DrawnPage drawn = TessivoTest::draw_text_page(
        QSize(850, 1100), TessivoTest::sample_lines(10), QPoint(70, 110), 26, 40);
    LoadedPage page;
    page.image = turn == 90    ? rotatePageRight(drawn.image)
                 : turn == 180 ? rotatePage180(drawn.image)
                 : turn == 270 ? rotatePageLeft(drawn.image)
                               : drawn.image;
    page.dpi = 100;
    return page;
}

// Mean row of the ink of a kept page, as a fraction of its height.
double inkRow(const PageSwapStore& store, const CliSwappedPage& page)
{
    std::vector<std::uint8_t> bytes;
    if (!store.loadBitonalBytes(page.swapPage, bytes) || page.width < 1) return -1;
    double rows = 0;
    double ink = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] >= 128) continue;
        rows += double(i / std::size_t(page.width));
        ink += 1;
    }
    return ink > 0 ? rows / ink / page.height : -1;
}

int workerChildren()
{
    return TessivoTest::live_children_running(
        ::getpid(),
        std::filesystem::path(TessivoCore::SystemOcrWorker::default_program()).filename());
}

TEST(PageStreamOrientation, NeuralRunsReadOrientationOnThreeWorkersInEight)
{
    TessivoTest::ensure_gui_application();
    CliRunSettings settings = TessivoTest::crisp_pdfa_settings();
    settings.autoOrient = true;
    settings.ocrRequested = true;
    settings.needOcr = true;
    OcrSettings ocr;
    ocr.engine = 1;
    // No models: each recognition fails at once, and the run is all preparation.
    ocr.modelDir = QString::fromStdString(TessivoTest::make_temp_dir("no-models").string());
    ocr.allowWindowsFallback = false;
    ASSERT_EQ(preparationSlots(settings, ocr.engine, 8), 3);
    const int workers = 4;
    const int preparing = preparationSlots(settings, ocr.engine, workers);
    ASSERT_EQ(preparing, 2);
    ASSERT_EQ(preparationSlots(settings, 0, workers), workers);

    TessivoTest::StreamTestRun run(settings, ocr);
    const int turns[] = {0, 90, 180, 270, 0, 180, 90, 270, 0, 90, 180, 270};
    {
        CliPageStream stream(run.preparation, run.commit, workers);
        for (const int turn : turns)
            ASSERT_TRUE(stream.submit(fedTurned(turn), QStringLiteral("page.png"), 1));
        ASSERT_TRUE(stream.drain());
        // The stream's threads still live, and so do the children they shared.
        EXPECT_GE(workerChildren(), 1);
        EXPECT_LE(workerChildren(), preparing);
    }
    const std::vector<CliSwappedPage>& pages = run.pages;
    ASSERT_EQ(pages.size(), std::size(turns));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "page " << i << " fed turned by " << turns[i]);
        EXPECT_GT(pages[i].height, pages[i].width);
        const double row = inkRow(run.store, pages[i]);
        EXPECT_GT(row, 0.0);
        EXPECT_LT(row, 0.5);
    }
}

}  // namespace
}  // namespace Tessivo
