// A run keeps its pages in the swap store, not in memory: the heap a stream of pages needs
// at its peak must not grow with the number of pages, whatever the run keeps per page
// (1-bit page, colour plane, page record).
#include "cli/run/pages/page_stream.h"

#include "tests/cli/run/pages/stream_test_run.h"
#include "tests/support/gui_application.h"
#include "tests/support/heap_meter.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstdint>

namespace Tessivo {
namespace {

constexpr int kPageWidth = 850;  // 8.5 x 11 inches at 100 dpi
constexpr int kPageHeight = 1100;

// A light page with dark bars where the lines of text would be; the colour plane (when
// asked) is the same page in blue ink.
LoadedPage drawnPage(int index, bool colour)
{
    QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
    image.fill(QColor(235, 235, 230));
    QPainter painter(&image);
    for (int line = 0; line < 30; ++line)
        painter.fillRect(80, 90 + line * 30, 500 + (line * 37 + index * 53) % 200, 12,
                         QColor(20, 30, 140));
    painter.end();
    LoadedPage page;
    page.image = image.convertToFormat(QImage::Format_Grayscale8);
    page.dpi = 100;
    if (colour) page.colorOriginal = image;
    return page;
}

// The heap peak of `count` pages through the page stream on `workers` threads, with the
// run's objects made inside the measurement.
std::uint64_t streamingPeak(int count, const CliRunSettings& settings, int workers = 1)
{
    const TessivoTest::HeapMeter meter;
    {
        TessivoTest::StreamTestRun run(settings);
        CliPageStream stream(run.preparation, run.commit, workers);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(
                stream.submit(drawnPage(i, settings.mrc), QStringLiteral("page.png"), i + 1));
        EXPECT_TRUE(stream.drain());
        EXPECT_EQ(run.state.pagesKept, count);
    }
    return meter.peak_bytes();
}

TEST(PageStreamMemory, PeakDoesNotGrowWithThePageCount)
{
    TessivoTest::ensure_gui_application();
    struct Case {
        const char* name;
        bool mrc;
        bool deskew;
    };
    const Case cases[] = {
        {"1-bit pages", false, false},
        {"deskewed pages", false, true},
        {"pages with a colour layer", true, false},
    };
    // Room for the page records and the growth of their vector, far below one page.
    const std::uint64_t slackPerPage = 4096;
    const int pages = 3;
    for (const Case& c : cases) {
        CliRunSettings settings = TessivoTest::crisp_pdfa_settings();
        if (c.mrc) settings.format = QStringLiteral("mrc");
        settings.mrc = c.mrc;
        settings.deskew = c.deskew;
        const std::uint64_t few = streamingPeak(pages, settings);
        const std::uint64_t twice = streamingPeak(2 * pages, settings);
        ASSERT_GT(few, std::uint64_t(kPageWidth) * kPageHeight) << c.name;
        EXPECT_LE(twice, few + slackPerPage * pages) << c.name;
    }
}

TEST(PageStreamMemory, PagesInFlightAreBoundedByTheWorkersNotThePages)
{
    TessivoTest::ensure_gui_application();
    const CliRunSettings settings = TessivoTest::crisp_pdfa_settings();
    const int workers = 3;
    const std::uint64_t few = streamingPeak(workers, settings, workers);
    const std::uint64_t many = streamingPeak(4 * workers, settings, workers);
    ASSERT_GT(few, std::uint64_t(kPageWidth) * kPageHeight);
    // Nine more pages held at once would more than double the peak; the order in which the
    // workers finish moves it by less than a page.
    EXPECT_LT(many, few + few / 2);
}

}  // namespace
}  // namespace Tessivo
