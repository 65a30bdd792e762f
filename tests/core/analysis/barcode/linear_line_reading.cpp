#include "tests/core/analysis/barcode/linear_line_reading.h"

#include "core/analysis/barcode/run_lengths.h"
#include "tests/support/symbol_page.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace TessivoTest {

std::vector<TessivoCore::BarcodeLineHit> read_line(const TessivoCore::GrayBuffer& line,
                                                   bool upsideDown, LineDecoder decoder)
{
    auto runs = TessivoCore::run_lengths(line.data.data(), line.width, 128);
    if (upsideDown) runs = TessivoCore::reversed_runs(runs, line.width);
    std::vector<TessivoCore::BarcodeLineHit> hits;
    decoder(runs, line.width, 7, upsideDown, hits);
    return hits;
}

TessivoCore::GrayBuffer mirrored(TessivoCore::GrayBuffer line)
{
    std::reverse(line.data.begin(), line.data.end());
    return line;
}

void expect_read_at_every_module_width(const ModuleGrid& grid, const std::string& text,
                                       int symbology, LineDecoder decoder)
{
    constexpr int kQuiet = 12;
    constexpr int kExtraLeft = 9;
    for (int module = 2; module <= 6; ++module) {
        TessivoCore::GrayBuffer line = symbol_line(grid, module, kQuiet);
        line.data.insert(line.data.begin(), kExtraLeft, 255);
        line.width += kExtraLeft;
        const int left = kExtraLeft + kQuiet * module;
        const int right = left + grid.width * module;
        for (const bool upsideDown : {false, true}) {
            SCOPED_TRACE(text + ", module " + std::to_string(module) +
                         (upsideDown ? ", upside down" : ""));
            const auto hits = read_line(upsideDown ? mirrored(line) : line, upsideDown, decoder);
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].symbology, symbology);
            EXPECT_EQ(hits[0].text, text);
            EXPECT_EQ(hits[0].line, 7);
            EXPECT_EQ(hits[0].start, upsideDown ? line.width - right : left);
            EXPECT_EQ(hits[0].end, upsideDown ? line.width - left : right);
        }
    }
}

void expect_damage_gives_nothing(const ModuleGrid& grid, const std::vector<LineDamage>& damages,
                                 LineDecoder decoder)
{
    constexpr int kModule = 3;
    constexpr int kQuiet = 12;
    for (const LineDamage& d : damages) {
        TessivoCore::GrayBuffer line = symbol_line(grid, kModule, kQuiet);
        fill_rect(line, (kQuiet + d.column) * kModule, 0, d.width * kModule, 1, d.value);
        EXPECT_TRUE(read_line(line, false, decoder).empty()) << d.name;
        EXPECT_TRUE(read_line(mirrored(line), true, decoder).empty()) << d.name << " upside down";
    }
}

}  // namespace TessivoTest
