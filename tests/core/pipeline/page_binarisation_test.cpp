/*
 * Runs a table of pages and injected engine faults through binarise_page on one shared Scanner,
 * checking the returned flag, the reason text and what is left in the output. The fault comes from
 * an environment variable, set for each row before the call. A page that succeeds is compared with
 * the engine's own scan, then thresholded twice: first leaving the output intact, then giving its
 * map away.
 */
#include "core/pipeline/page_binarisation.h"

#include "core/pipeline/scan_parameter_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace TessivoCore::Pipeline;

// White paper with a black bar across the middle.
std::vector<std::uint8_t> barPage(int width, int height)
{
    std::vector<std::uint8_t> page(std::size_t(width) * std::size_t(height), 255);
    // For 200 x 120 the bar covers rows 56 to 63 and columns 25 to 174. The clamps keep it inside
    // very low pages: with a height of 1 only row 0 is drawn.
    for (int y = std::max(0, height / 2 - 4); y < std::min(height, height / 2 + 4); ++y)
        for (int x = width / 8; x < width - width / 8; ++x) page[std::size_t(y) * width + x] = 0;
    return page;
}

TEST(BinarisePage, FailsWithTheReasonAndNeverGivesAPartialPage)
{
    struct Case {
        const char* name;
        int width, height;
        const char* fault;  // TESSIVO_TEST_ENGINE_FAULT
        bool ok;
        std::string reason;
    };
    const Case cases[] = {
        {"the engine binarises the page", 200, 120, "", true, ""},
        {"the engine throws", 200, 120, "200x120", false,
         "the binarisation engine failed (injected binarisation engine fault)"},
        {"another page size is not hit", 200, 121, "200x120", true, ""},
        {"the engine refuses a page without rows", 200, 0, "", false,
         "the binarisation engine refused the page (200 x 0 pixels)"},
    };
    Scanner engine(2);
    const TessivoCore::ScanParameters parameters =
        scan_parameters_for(DocumentStyle::CrispText, StrokeWeight::Thin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("TESSIVO_TEST_ENGINE_FAULT", c.fault, 1);
        // The page without rows still gets a one-row buffer, so the view points at real pixels and
        // only its height is zero.
        const std::vector<std::uint8_t> pixels = barPage(c.width, std::max(c.height, 1));
        const TessivoCore::GrayView page{pixels.data(), c.width, c.height, c.width};
        ScanOutput out;
        out.width = 7;  // a stale result must not survive a failure
        std::string reason;
        EXPECT_EQ(binarise_page(engine, page, 300, parameters, out, reason), c.ok);
        EXPECT_EQ(reason, c.reason);
        if (!c.ok) {
            EXPECT_TRUE(out.map.empty());
            EXPECT_EQ(out.width, 0);
            continue;
        }
        // The step gives what the engine gives.
        unsetenv("TESSIVO_TEST_ENGINE_FAULT");
        const ScanOutput direct = engine.scan(page, 300, parameters);
        EXPECT_EQ(out.map, direct.map);
        EXPECT_EQ(out.tMedium, direct.tMedium);
        const std::vector<std::uint8_t> bitonal = bitonal_page(out, out.tMedium, 0);
        EXPECT_EQ(bitonal, direct.to_binary(direct.tMedium));
        EXPECT_FALSE(is_blank_bitonal_page(bitonal, out.width, out.height));
        // Cut in the map itself, the page is the same and takes no second page.
        const std::uint8_t* map = out.map.data();
        // Read before out is moved from, since its contents cannot be relied on afterwards.
        const int threshold = out.tMedium;
        const std::vector<std::uint8_t> inMap = bitonal_page(std::move(out), threshold, 0);
        EXPECT_EQ(inMap, bitonal);
        EXPECT_EQ(inMap.data(), map);
    }
    // A failing row leaves the loop body before the variable is cleared, and the last row is one,
    // so clear it here for the tests that follow in this process.
    unsetenv("TESSIVO_TEST_ENGINE_FAULT");
}

}  // namespace
