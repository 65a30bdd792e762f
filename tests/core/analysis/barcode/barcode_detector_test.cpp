#include "core/analysis/barcode/barcode_detector.h"

#include "tests/support/symbol_page.h"
#include "tests/support/synthetic_text_page.h"
#include "tests/support/zint_symbol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using TessivoCore::BarcodeResult;
using TessivoCore::GrayBuffer;
using TessivoTest::ModuleGrid;

std::vector<BarcodeResult> detect(const GrayBuffer& page)
{
    return TessivoCore::detect_barcodes(page.data.data(), page.width, page.height, page.width);
}

std::vector<int> stepping(int from, int below, int step)
{
    std::vector<int> v;
    for (int i = from; i < below; i += step) v.push_back(i);
    return v;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BarcodeSampling, RowsOfTheWorkedExamples)
{
    EXPECT_EQ(TessivoCore::barcode_scan_rows(40), stepping(0, 40, 1));
    EXPECT_EQ(TessivoCore::barcode_scan_rows(100), stepping(0, 100, 2));
    EXPECT_EQ(TessivoCore::barcode_scan_rows(120), stepping(0, 120, 3));
    EXPECT_EQ(TessivoCore::barcode_scan_rows(121),
              joined(stepping(4, 45, 2), stepping(45, 117, 4)));
    const std::vector<int> a4 = TessivoCore::barcode_scan_rows(3300);
    EXPECT_EQ(a4, joined(stepping(4, 1254, 22), stepping(1254, 3296, 39)));
    EXPECT_EQ(a4.size(), 110u);
    EXPECT_EQ(a4[56], 1236);
    EXPECT_EQ(a4[57], 1254);
    EXPECT_EQ(a4.back(), 3282);
}

TEST(BarcodeSampling, ColumnsOfTheWorkedExamples)
{
    EXPECT_EQ(TessivoCore::barcode_scan_columns(191), stepping(4, 187, 2));
    EXPECT_EQ(TessivoCore::barcode_scan_columns(192), stepping(4, 188, 3));
    const std::vector<int> a4 = TessivoCore::barcode_scan_columns(2550);
    EXPECT_EQ(a4, stepping(4, 2546, 39));
    EXPECT_EQ(a4.back(), 2539);
}

ModuleGrid code128(const std::string& text)
{
    return TessivoTest::zint_symbol({"-b", "CODE128", "-d", text});
}

TEST(BarcodeLines, TooLittleContrastYieldsNothing)
{
    const ModuleGrid grid = code128("CONTRAST");
    for (const int paper : {134, 135}) {
        GrayBuffer line = TessivoTest::symbol_line(grid, 3, 12);
        for (auto& p : line.data) p = p == 0 ? 100 : static_cast<std::uint8_t>(paper);
        std::vector<TessivoCore::BarcodeLineHit> hits;
        TessivoCore::scan_barcode_line(line.data.data(), line.width, 0, hits);
        EXPECT_EQ(hits.size(), paper == 134 ? 0u : 1u) << paper;
    }
}

TEST(BarcodeLines, ReversedRunsOnlyWhenTheForwardReadingFindsNothing)
{
    const ModuleGrid forward = code128("AHEAD");
    const ModuleGrid backward = TessivoTest::zint_symbol({"-b", "CODE39", "-d", "BACK"});
    GrayBuffer a = TessivoTest::symbol_line(forward, 2, 12);
    GrayBuffer b = TessivoTest::symbol_line(backward, 2, 12);
    std::reverse(b.data.begin(), b.data.end());
    std::vector<std::uint8_t> both = a.data;
    both.insert(both.end(), b.data.begin(), b.data.end());

    std::vector<TessivoCore::BarcodeLineHit> hits;
    TessivoCore::scan_barcode_line(both.data(), static_cast<int>(both.size()), 5, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].text, "AHEAD");
    hits.clear();
    TessivoCore::scan_barcode_line(b.data.data(), b.width, 5, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].text, "BACK");
    EXPECT_EQ(hits[0].start, 24);
    EXPECT_EQ(hits[0].end, b.width - 24);
}

TEST(BarcodeDetector, TooSmallPagesGiveNothing)
{
    const GrayBuffer page = TessivoTest::blank_page(21, 4);
    EXPECT_TRUE(TessivoCore::detect_barcodes(page.data.data(), 20, 4, 21).empty());
    EXPECT_TRUE(TessivoCore::detect_barcodes(page.data.data(), 21, 3, 21).empty());
    EXPECT_TRUE(TessivoCore::detect_barcodes(nullptr, 400, 400, 400).empty());
}

TEST(BarcodeDetector, NarrowPageIsReadByColumnsOnly)
{
    const ModuleGrid grid = code128("NARROW");
    // Bars lying across a page 30 pixels wide: only the column pass can see the code.
    GrayBuffer page = TessivoTest::blank_page(30, grid.width * 2 + 60);
    TessivoTest::draw_symbol(page, grid, TessivoTest::place_symbol(grid, 2, 30, 2, 26, 1));
    const auto results = detect(page);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "NARROW");
    EXPECT_TRUE(results[0].vertical);
    EXPECT_EQ(results[0].y, 30);
    EXPECT_EQ(results[0].height, grid.width * 2);
}

TEST(BarcodeDetector, RectangleAndLineCountOfACode128)
{
    const ModuleGrid grid = code128("ROWS 100-140");
    GrayBuffer page = TessivoTest::blank_page(grid.width * 3 + 100, 400);
    // Bars cover rows 100..140; rows 100, 102, ..., 140 are sampled.
    TessivoTest::draw_symbol(page, grid, TessivoTest::place_symbol(grid, 50, 100, 3, 41));
    const auto results = detect(page);
    ASSERT_EQ(results.size(), 1u);
    const BarcodeResult& r = results[0];
    EXPECT_EQ(r.symbology, 1);
    EXPECT_EQ(r.text, "ROWS 100-140");
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.width, grid.width * 3);
    EXPECT_EQ(r.y, 100);
    EXPECT_EQ(r.height, 44);
    EXPECT_EQ(r.lineCount, 21);
    EXPECT_FALSE(r.vertical);
}

TEST(BarcodeDetector, ACodeReadOnOneRowCountsOnlyOnSmallPages)
{
    const ModuleGrid grid = code128("ONE");
    for (const int height : {23, 24}) {
        GrayBuffer page = TessivoTest::blank_page(grid.width * 2 + 40, height);
        TessivoTest::draw_symbol(page, grid, TessivoTest::place_symbol(grid, 20, 10, 2, 1));
        const auto results = detect(page);
        EXPECT_EQ(results.size(), height < 24 ? 1u : 0u) << height;
    }
}

TEST(BarcodeDetector, UpsideDownCodeHasItsForwardExtent)
{
    const ModuleGrid grid = code128("TURNED");
    GrayBuffer page = TessivoTest::blank_page(grid.width * 3 + 170, 200);
    TessivoTest::draw_symbol(page, grid, TessivoTest::place_symbol(grid, 120, 40, 3, 40, 2));
    const auto results = detect(page);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "TURNED");
    EXPECT_EQ(results[0].x, 120);
    EXPECT_EQ(results[0].width, grid.width * 3);
}

TEST(BarcodeDetector, IdenticalCodesMergeWhenTheirRectanglesAreWithin23Pixels)
{
    const ModuleGrid grid = code128("TWIN");
    const int module = 2;  // quiet zone 10 pixels: both codes stay readable
    for (const int gap : {23, 24}) {
        GrayBuffer page = TessivoTest::blank_page(2 * grid.width * module + gap + 60, 120);
        TessivoTest::draw_symbol(page, grid, TessivoTest::place_symbol(grid, 30, 30, module, 50));
        TessivoTest::draw_symbol(
            page, grid,
            TessivoTest::place_symbol(grid, 30 + grid.width * module + gap, 30, module, 50));
        EXPECT_EQ(detect(page).size(), gap <= 23 ? 1u : 2u) << gap;
    }
}

// A separator-like page with one code of each symbology, then the same page as 1-bit.
GrayBuffer page_with_every_symbology()
{
    GrayBuffer page = TessivoTest::blank_page(1240, 1754);  // A4 at 150 dpi
    const ModuleGrid c39 = TessivoTest::zint_symbol({"-b", "CODE39", "-d", "C39-TOP"});
    const ModuleGrid qr = TessivoTest::zint_symbol({"-b", "QRCODE", "-d", "QR middle left"});
    const ModuleGrid c128 = code128("C128 TURNED");
    const ModuleGrid pdf =
        TessivoTest::zint_symbol({"-b", "PDF417", "--cols=4", "-d", "PDF417 bottom"});
    TessivoTest::draw_symbol(page, c39, TessivoTest::place_symbol(c39, 200, 150, 3, 80));
    TessivoTest::draw_symbol(page, qr, TessivoTest::place_symbol(qr, 150, 600, 6));
    TessivoTest::draw_symbol(page, c128, TessivoTest::place_symbol(c128, 800, 560, 3, 90, 1));
    TessivoTest::draw_symbol(page, pdf, TessivoTest::place_symbol(pdf, 300, 1300, 3, 9));
    return page;
}

void expect_every_symbology(const std::vector<BarcodeResult>& results)
{
    ASSERT_EQ(results.size(), 4u);
    const int symbologies[] = {2, 1, 3, 4};
    const char* texts[] = {"C39-TOP", "C128 TURNED", "QR middle left", "PDF417 bottom"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(results[i].symbology, symbologies[i]) << i;
        EXPECT_EQ(results[i].text, texts[i]) << i;
    }
    EXPECT_TRUE(results[1].vertical);
    for (std::size_t i = 1; i < results.size(); ++i) {
        EXPECT_TRUE(results[i - 1].y < results[i].y ||
                    (results[i - 1].y == results[i].y && results[i - 1].x <= results[i].x));
    }
}

TEST(BarcodeDetector, EverySymbologyOnOnePageInReadingOrder)
{
    GrayBuffer page = page_with_every_symbology();
    TessivoTest::box_blur(page, 1);
    TessivoTest::add_noise(page, 12, 5);
    expect_every_symbology(detect(page));
}

TEST(BarcodeDetector, OneBitPagePassedAsZeroAnd255)
{
    GrayBuffer page = page_with_every_symbology();
    TessivoTest::box_blur(page, 1);
    for (auto& p : page.data) p = p < 128 ? 0 : 255;
    expect_every_symbology(detect(page));
}

TEST(BarcodeDetector, ReadsRowsThroughTheStride)
{
    const GrayBuffer page = page_with_every_symbology();
    const int stride = page.width + 37;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(stride) * page.height, 0);
    for (int y = 0; y < page.height; ++y)
        std::copy_n(page.data.begin() + y * page.width, page.width, padded.begin() + y * stride);
    expect_every_symbology(
        TessivoCore::detect_barcodes(padded.data(), page.width, page.height, stride));
}

TEST(BarcodeDetector, LinearCodesTurnedByQuarterTurnsAtEveryModuleWidth)
{
    const ModuleGrid c128 = code128("Q-TURN 128");
    const ModuleGrid c39 = TessivoTest::zint_symbol({"-b", "CODE39", "-d", "QTURN39"});
    for (const ModuleGrid* grid : {&c128, &c39}) {
        const std::string text = grid == &c128 ? "Q-TURN 128" : "QTURN39";
        for (int module = 2; module <= 6; ++module) {
            for (int turns = 0; turns < 4; ++turns) {
                const int length = grid->width * module;
                GrayBuffer page = TessivoTest::blank_page(length + 200, length + 200);
                TessivoTest::draw_symbol(
                    page, *grid, TessivoTest::place_symbol(*grid, 100, 100, module, 60, turns));
                const auto results = detect(page);
                SCOPED_TRACE(text + " module " + std::to_string(module) + " turns " +
                             std::to_string(turns));
                ASSERT_EQ(results.size(), 1u);
                EXPECT_EQ(results[0].text, text);
                EXPECT_EQ(results[0].vertical, turns % 2 != 0);
                EXPECT_EQ(turns % 2 != 0 ? results[0].y : results[0].x, 100);
                EXPECT_EQ(turns % 2 != 0 ? results[0].height : results[0].width, length);
            }
        }
    }
}

// Pages with plenty of edges and no code.
GrayBuffer photo_like_page(int width, int height, std::uint32_t seed)
{
    GrayBuffer page = TessivoTest::blank_page(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            page.data[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(
                128 + 60 * std::sin(x * 0.013 + seed) * std::cos(y * 0.009));
    std::uint32_t state = seed;
    const auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < 300; ++i)
        TessivoTest::fill_rect(page, next(width), next(height), 5 + next(120), 5 + next(120),
                               static_cast<std::uint8_t>(next(256)));
    // A fence: regular bars, like a striped object.
    for (int x = 0; x < 600; x += 9) TessivoTest::fill_rect(page, 200 + x, 900, 4, 300, 20);
    TessivoTest::box_blur(page, 1);
    TessivoTest::add_noise(page, 20, seed);
    return page;
}

TEST(BarcodeDetector, NoFalseHitsOnTextPhotosAndNoise)
{
    for (int i = 0; i < 3; ++i) {
        TessivoTest::TextPageStyle style;
        style.dpi = 150 + 50 * i;
        const GrayBuffer text = TessivoTest::make_text_page(style.dpi * 827 / 100,
                                                            style.dpi * 1169 / 100, i * 0.7, style);
        EXPECT_TRUE(detect(text).empty()) << "text page " << i;
        EXPECT_TRUE(detect(photo_like_page(1240, 1754, static_cast<std::uint32_t>(i + 1))).empty())
            << "photo " << i;
        GrayBuffer noise = TessivoTest::blank_page(800, 800, 128);
        TessivoTest::add_noise(noise, 127, static_cast<std::uint32_t>(i + 9));
        EXPECT_TRUE(detect(noise).empty()) << "noise " << i;
    }
}

}  // namespace
