/*
 * Table tests of two calculations behind rendering: the pixel size of a page and the number of
 * workers for a plan. Neither needs a PDF file, a thread or a channel, so the cases can use sizes
 * that would be costly to render.
 */
#include "core/imaging/qt/decoder/pdf_render_worker.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace Tessivo {
namespace {

TEST(PdfDestinationSize, ScalesTheDeviceIndependentSizeToTheRenderDpi)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // `dip` is in units of 1/96 inch: 816 / 96 * 300 = 2550. The long strip would be 120000 x 6000
    // pixels at 600 dpi; dividing both sides by 12 brings the longer one to 10000 and the other to
    // 500. The sliver comes to 0.625 pixels and is raised to 1.
    const struct {
        const char* name;
        QSizeF dip;
        double zoom;
        int dpi;
        QSize expected;
    } cases[] = {
        {"Letter at 300 dpi", {816, 1056}, 1, 300, {2550, 3300}},
        {"zoom 2 halves the pixels", {816, 1056}, 2, 300, {1275, 1650}},
        {"zoom not finite counts as 1", {816, 1056}, nan, 300, {2550, 3300}},
        {"zoom too small counts as 1", {816, 1056}, 0.001, 300, {2550, 3300}},
        {"100-inch poster at 600 dpi capped", {9600, 9600}, 1, 600, {10000, 10000}},
        {"long strip capped, aspect kept", {19200, 960}, 1, 600, {10000, 500}},
        {"a sliver keeps one pixel", {0.6, 0.6}, 1, 100, {1, 1}},
        {"0 x 0 page", {0, 0}, 1, 300, {}},
        {"half a pixel is degenerate", {0.5, 800}, 1, 300, {}},
        {"not finite", {nan, 800}, 1, 300, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pdfDestinationSize(c.dip, c.zoom, c.dpi), c.expected) << c.name;
}

TEST(PdfRenderWorkers, ThreadsPagesAndTheRasterBudgetBoundTheWorkers)
{
    const QSize a4(2480, 3508);        // 300 dpi
    const QSize a4Fine(4960, 7016);    // 600 dpi
    const QSize poster(10000, 10000);  // the largest raster there is
    // Lays the runs end to end, so {{20, a4}, {1, a4Fine}} becomes 21 pages with the large one
    // last.
    const auto pages = [](std::initializer_list<std::pair<int, QSize>> runs) {
        std::vector<QSize> plan;
        for (const auto& [count, size] : runs) plan.insert(plan.end(), std::size_t(count), size);
        return plan;
    };
    // a4Fine has four times the pixels of a4, so where five a4 rasters fit but not six, a second
    // a4Fine does not.
    const struct {
        const char* name;
        int threads;
        std::vector<QSize> plan;
        bool colour;
        int expected;
    } cases[] = {
        {"A4 grey: five rasters fit the budget", 8, pages({{50, a4}}), false, 5},
        {"A4 colour: two fit", 8, pages({{50, a4}}), true, 2},
        {"fewer threads than fit", 4, pages({{50, a4}}), false, 4},
        {"fewer pages than threads", 8, pages({{3, a4}}), false, 3},
        {"pages of no size are not rendered", 8, pages({{1, a4}, {5, QSize()}}), false, 1},
        {"the largest page sets the count", 8, pages({{20, a4}, {1, a4Fine}}), false, 1},
        {"a page beyond the budget still gets a worker", 8, pages({{2, poster}}), false, 1},
        {"no threads counts as one", 0, pages({{5, a4}}), false, 1},
        {"no plan, no worker", 8, {}, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pdfRenderWorkers(c.threads, c.plan, c.colour), c.expected) << c.name;
}

}  // namespace
}  // namespace Tessivo
