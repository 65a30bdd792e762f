#include "core/imaging/binarisation/scanner.h"

#include "core/imaging/binarisation/auto_sigma.h"
#include "core/imaging/binarisation/gabor_filter.h"
#include "tests/support/heap_meter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace TessivoCore::Pipeline {
namespace {

struct TestPage {
    std::vector<std::uint8_t> pixels;
    std::vector<bool> ink;  // where the bars were drawn
    int width = 0;
    int height = 0;
    GrayView view() const { return {pixels.data(), width, height, 0}; }
};

// Light shaded paper with dark "text" bars of 3..8 pixels and a little noise.
TestPage text_page(int width, int height, unsigned seed)
{
    TestPage page;
    page.width = width;
    page.height = height;
    page.pixels.resize(width * height);
    page.ink.assign(width * height, false);
    std::mt19937 rng(seed);
    for (int top = 12; top + 20 < height; top += 30) {
        for (int x = 10; x + 10 < width;) {
            const int stroke = 3 + static_cast<int>(rng() % 6);
            const bool vertical = rng() % 2 == 0;
            const int w = vertical ? stroke : 10 + static_cast<int>(rng() % 12);
            const int h = vertical ? 18 : stroke;
            const int y0 = top + (vertical ? 0 : static_cast<int>(rng() % 12));
            for (int y = y0; y < y0 + h && y < height; ++y)
                for (int xx = x; xx < x + w && xx < width; ++xx) page.ink[y * width + xx] = true;
            x += w + 4 + static_cast<int>(rng() % 6);
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int paper = 225 - 25 * x / width;
            const int noise = static_cast<int>(rng() % 9) - 4;
            const int value = (page.ink[y * width + x] ? 45 : paper) + noise;
            page.pixels[y * width + x] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
        }
    return page;
}

ScanParameters crisp_text()
{
    ScanParameters p;
    p.gaborKernel = make_gabor_kernel(5.7f, 3.0f, 0, 4.5f, 0.3926991f);
    p.contourRebuild = true;
    p.edgeMode = 1;
    p.thinStroke = true;
    return p;
}

ScanParameters faded_receipt()
{
    ScanParameters p = crisp_text();
    p.edgeMode = 0;
    return p;
}

void expect_same(const ScanOutput& a, const ScanOutput& b, const char* name)
{
    EXPECT_EQ(a.width, b.width) << name;
    EXPECT_EQ(a.height, b.height) << name;
    EXPECT_EQ(a.tLight, b.tLight) << name;
    EXPECT_EQ(a.tMedium, b.tMedium) << name;
    EXPECT_EQ(a.tDark, b.tDark) << name;
    EXPECT_TRUE(a.map == b.map) << name;
}

TEST(SuggestedThresholds, TableOfMeanTones)
{
    struct Case {
        int mean, light, medium, dark;
    };
    const Case cases[] = {{0, 12, 12, 12},     {99, 60, 60, 74},     {100, 60, 60, 75},
                          {150, 84, 110, 125}, {200, 108, 160, 175}, {255, 134, 215, 230}};
    for (const auto& c : cases) {
        ScanOutput out;
        set_suggested_thresholds(out, c.mean);
        EXPECT_EQ(out.tLight, c.light) << c.mean;
        EXPECT_EQ(out.tMedium, c.medium) << c.mean;
        EXPECT_EQ(out.tDark, c.dark) << c.mean;
    }
}

TEST(ToBinary, ThresholdRule)
{
    ScanOutput out;
    out.map = {0, 99, 100, 101, 254, 255};
    EXPECT_EQ(out.to_binary(100), (std::vector<std::uint8_t>{0, 0, 255, 255, 255, 255}));
    EXPECT_EQ(out.to_binary(256), std::vector<std::uint8_t>(6, 0));
    EXPECT_EQ(out.to_binary(-5), std::vector<std::uint8_t>(6, 255));
    std::vector<std::uint8_t> big(200, 130);
    out.map = big;
    EXPECT_EQ(out.to_binary(131), std::vector<std::uint8_t>(200, 0));
}

TEST(EstimateAutoSigma, DocumentedExamples)
{
    std::vector<std::uint8_t> light(100, 200);
    const GrayView lightPage{light.data(), 10, 10, 0};
    EXPECT_FLOAT_EQ(estimate_auto_sigma(lightPage, 200), 1.0f);
    EXPECT_FLOAT_EQ(estimate_auto_sigma(lightPage, 0), 1.0f);
    EXPECT_FLOAT_EQ(estimate_auto_sigma(lightPage, 72), 0.85f);  // sqrt(0.36) raised to 0.85

    std::vector<std::uint8_t> dark(100, 200);
    std::fill_n(dark.begin(), 10, std::uint8_t{20});
    const GrayView darkPage{dark.data(), 10, 10, 0};
    EXPECT_FLOAT_EQ(estimate_auto_sigma(darkPage, 200), 2.0f);
    EXPECT_FLOAT_EQ(estimate_auto_sigma(darkPage, 600), 2.35f);

    std::vector<std::uint8_t> black(100, 0);
    EXPECT_FLOAT_EQ(estimate_auto_sigma(GrayView{black.data(), 10, 10, 0}, 200), 2.0f);
}

TEST(Scanner, RejectsBadPagesWithAnEmptyOutput)
{
    Scanner scanner(2);
    std::vector<std::uint8_t> pixels(64, 128);
    struct Case {
        const char* name;
        GrayView page;
    };
    const Case cases[] = {
        {"null data", {nullptr, 8, 8, 0}},
        {"no rows", {pixels.data(), 8, 0, 0}},
        {"stride below width", {pixels.data(), 8, 8, 7}},
        {"more than 268435456 pixels", {pixels.data(), 16385, 16384, 0}},
    };
    for (const auto& c : cases) {
        const ScanOutput out = scanner.scan(c.page, 300, crisp_text());
        EXPECT_EQ(out.width, 0) << c.name;
        EXPECT_EQ(out.height, 0) << c.name;
        EXPECT_TRUE(out.map.empty()) << c.name;
        EXPECT_EQ(out.tMedium, 0) << c.name;
    }
}

TEST(Scanner, UniformPageIsPaperAtEverySuggestedThreshold)
{
    Scanner scanner(3);
    for (std::uint8_t tone : {255, 230, 128}) {
        std::vector<std::uint8_t> pixels(200 * 150, tone);
        for (const ScanParameters& p : {crisp_text(), faded_receipt()}) {
            const ScanOutput out = scanner.scan(GrayView{pixels.data(), 200, 150, 0}, 300, p);
            ASSERT_EQ(out.map.size(), pixels.size());
            EXPECT_EQ(out.map, std::vector<std::uint8_t>(pixels.size(), 254)) << int(tone);
            EXPECT_EQ(out.tLight, 133);
            EXPECT_EQ(out.tMedium, 214);
            EXPECT_EQ(out.tDark, 229);
            for (int t : {out.tLight, out.tMedium, out.tDark})
                EXPECT_EQ(out.to_binary(t), std::vector<std::uint8_t>(pixels.size(), 255)) << t;
        }
    }
}

TEST(Scanner, TextBecomesInkAndPaperStaysWhite)
{
    const TestPage page = text_page(240, 200, 1);
    Scanner scanner(2);
    for (const ScanParameters& p : {crisp_text(), faded_receipt()}) {
        const ScanOutput out = scanner.scan(page.view(), 300, p);
        ASSERT_EQ(out.width, 240);
        EXPECT_LE(out.tLight, out.tMedium);
        EXPECT_LE(out.tMedium, out.tDark);
        const std::vector<std::uint8_t> binary = out.to_binary(out.tMedium);
        int inkHit = 0, inkTotal = 0, paperHit = 0, paperTotal = 0;
        for (int y = 10; y < page.height - 10; ++y)
            for (int x = 10; x < page.width - 10; ++x) {
                const int i = y * page.width + x;
                bool nearInk = false;
                for (int dy = -4; dy <= 4 && !nearInk; ++dy)
                    for (int dx = -4; dx <= 4 && !nearInk; ++dx)
                        nearInk = page.ink[(y + dy) * page.width + x + dx];
                if (page.ink[i]) {
                    ++inkTotal;
                    inkHit += binary[i] == 0;
                } else if (!nearInk) {
                    ++paperTotal;
                    paperHit += binary[i] == 255;
                }
            }
        EXPECT_GT(inkHit, inkTotal * 9 / 10) << int(p.edgeMode);
        EXPECT_GT(paperHit, paperTotal * 99 / 100) << int(p.edgeMode);
    }
}

// Text bars on the upper 160 rows of a 400 x 360 page whose lower part lies in a lid's
// shadow: its edge slanted by a tenth and soft over `softPixels`, `depth` levels deep there,
// the band darkening further towards the bottom.
TestPage shadowed_page(double softPixels, int depth)
{
    const TestPage text = text_page(400, 160, 5);
    TestPage page;
    page.width = 400;
    page.height = 360;
    page.pixels.assign(std::size_t(page.width) * page.height, 0);
    page.ink.assign(page.pixels.size(), false);
    std::copy(text.pixels.begin(), text.pixels.end(), page.pixels.begin());
    std::copy(text.ink.begin(), text.ink.end(), page.ink.begin());
    std::mt19937 rng(6);
    for (int y = text.height; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const double below = y - (200.0 + x / 10.0);
            const double t = std::clamp(below / softPixels + 0.5, 0.0, 1.0);
            const double shade = depth * t * t * (3 - 2 * t) + 0.3 * std::max(0.0, below);
            const int value = 225 - 25 * x / page.width + static_cast<int>(rng() % 9) - 4 -
                              static_cast<int>(std::lround(shade));
            page.pixels[std::size_t(y) * page.width + x] =
                static_cast<std::uint8_t>(std::clamp(value, 0, 255));
        }
    return page;
}

// A shadow's soft edge has the contrast of faint text, but it is a ramp, not a stroke: the
// engine drew it as a line.
TEST(Scanner, ShadowSoftEdgeIsPaper)
{
    const struct {
        const char* name;
        int dpi;
        double softPixels;
        int depth;
    } cases[] = {
        {"a twentieth of an inch at 300 DPI", 300, 15, 110},
        {"a twentieth of an inch at 150 DPI", 150, 7.5, 80},
        {"a tenth of an inch, deeper", 300, 30, 150},
        {"a tenth of an inch at 150 DPI", 150, 15, 120},
    };
    Scanner scanner(2);
    for (const auto& c : cases) {
        const TestPage page = shadowed_page(c.softPixels, c.depth);
        for (const ScanParameters& p : {crisp_text(), faded_receipt()}) {
            const ScanOutput out = scanner.scan(page.view(), c.dpi, p);
            const std::vector<std::uint8_t> binary = out.to_binary(out.tMedium);
            int bandInk = 0, inkHit = 0, inkTotal = 0;
            for (int y = 0; y < page.height; ++y)
                for (int x = 0; x < page.width; ++x) {
                    const std::size_t i = std::size_t(y) * page.width + x;
                    if (y >= 170) bandInk += binary[i] == 0;
                    if (page.ink[i]) {
                        ++inkTotal;
                        inkHit += binary[i] == 0;
                    }
                }
            EXPECT_EQ(bandInk, 0) << c.name << ", edge mode " << int(p.edgeMode);
            EXPECT_GT(inkHit, inkTotal * 17 / 20) << c.name << ", edge mode " << int(p.edgeMode);
        }
    }
}

TEST(Scanner, OutputDependsOnTheStripSplitOnly)
{
    // At 300 DPI the dark bars give an estimated sigma near 2.2 and a window of 21 rows: a
    // 120-row page runs as one strip, a 216-row page as three on four or more workers.
    const TestPage shortPage = text_page(160, 120, 2);
    const TestPage tallPage = text_page(160, 216, 3);
    Scanner one(1), three(3), four(4), eight(8);
    for (const ScanParameters& p : {crisp_text(), faded_receipt()}) {
        expect_same(one.scan(shortPage.view(), 300, p), eight.scan(shortPage.view(), 300, p),
                    "one strip whatever the workers");
        expect_same(four.scan(tallPage.view(), 300, p), eight.scan(tallPage.view(), 300, p),
                    "three strips on four or eight workers");
        const ScanOutput first = three.scan(tallPage.view(), 300, p);
        expect_same(first, three.scan(tallPage.view(), 300, p), "repeat on the same engine");
    }
}

TEST(Scanner, ConcurrentScansOnOneEngineAreSerialised)
{
    const TestPage page = text_page(160, 216, 4);
    Scanner scanner(3);
    const ScanOutput expected = scanner.scan(page.view(), 300, crisp_text());
    std::vector<ScanOutput> results(4);
    std::vector<std::thread> callers;
    for (auto& result : results)
        callers.emplace_back([&] { result = scanner.scan(page.view(), 300, crisp_text()); });
    for (auto& caller : callers) caller.join();
    for (const auto& result : results) expect_same(result, expected, "concurrent caller");
}

TEST(Scanner, ParameterNormalisation)
{
    const TestPage page = text_page(120, 90, 5);
    Scanner scanner(2);
    const GrayView view = page.view();
    auto with_sigma = [](float sigma) {
        ScanParameters p = crisp_text();
        p.sigma = sigma;
        return p;
    };
    const ScanOutput automatic = scanner.scan(view, 300, with_sigma(0));
    for (float s :
         {-1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        expect_same(scanner.scan(view, 300, with_sigma(s)), automatic, "automatic sigma");
    expect_same(scanner.scan(view, 300, with_sigma(0.01f)),
                scanner.scan(view, 300, with_sigma(0.05f)), "sigma raised to 0.05");
    expect_same(scanner.scan(view, 300, with_sigma(25.0f)),
                scanner.scan(view, 300, with_sigma(10.0f)), "sigma lowered to 10");

    const ScanOutput reference = scanner.scan(view, 300, crisp_text());
    ScanParameters empty = crisp_text();
    empty.gaborKernel.clear();
    expect_same(scanner.scan(view, 300, empty), reference, "empty table is the default");
    ScanParameters longer = crisp_text();
    longer.gaborKernel.resize(60, 99);
    expect_same(scanner.scan(view, 300, longer), reference, "only 49 entries are used");
    ScanParameters shorter = crisp_text();
    shorter.gaborKernel.resize(10);
    ScanParameters padded = crisp_text();
    std::fill(padded.gaborKernel.begin() + 10, padded.gaborKernel.end(), std::int16_t{0});
    expect_same(scanner.scan(view, 300, shorter), scanner.scan(view, 300, padded),
                "short table padded with zeros");

    expect_same(scanner.scan(view, 0, crisp_text()), scanner.scan(view, 200, crisp_text()),
                "DPI 0");
    expect_same(scanner.scan(view, 50, crisp_text()), scanner.scan(view, 72, crisp_text()),
                "DPI 50");
    expect_same(scanner.scan(view, 9600, crisp_text()), scanner.scan(view, 4800, crisp_text()),
                "DPI 9600");
    ScanParameters other = crisp_text();
    other.edgeMode = 7;
    ScanParameters zero = crisp_text();
    zero.edgeMode = 0;
    zero.thinStroke = false;  // only mode 0 thins
    expect_same(scanner.scan(view, 300, other), scanner.scan(view, 300, zero), "unknown edge mode");
}

// FNV-1a over the tone map and the three thresholds.
std::uint64_t output_digest(const ScanOutput& out)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](std::uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (std::uint8_t value : out.map) add(value);
    for (int t : {out.tLight, out.tMedium, out.tDark}) add(static_cast<std::uint8_t>(t));
    return hash;
}

// The engine's output, pinned byte for byte, on a page of several strips: how the engine
// stores its planes must never show in what it gives.
TEST(Scanner, OutputIsPinnedForEveryVariant)
{
    const TestPage page = text_page(300, 420, 7);
    ScanParameters clean = crisp_text();
    clean.contourRebuild = false;
    clean.thinStroke = false;
    ScanParameters bold = crisp_text();
    bold.thinStroke = false;
    bold.boldStroke = true;
    ScanParameters strongTable = faded_receipt();  // responses beyond 16 bits
    for (std::int16_t& entry : strongTable.gaborKernel)
        entry = static_cast<std::int16_t>(entry * 40);
    struct Case {
        const char* name;
        ScanParameters parameters;
        std::uint64_t digest;
    };
    const Case cases[] = {
        {"crisp text", crisp_text(), 8749998937201087140ull},
        {"clean page", clean, 8749998937201087140ull},
        {"faded receipt", faded_receipt(), 1356564741907800560ull},
        {"bold strokes", bold, 9257427886228679614ull},
        {"strong Gabor table", strongTable, 1356564741907800560ull},
    };
    const TestPage taller = text_page(300, 500, 8);
    for (const Case& c : cases) {
        Scanner scanner(4);
        EXPECT_EQ(output_digest(scanner.scan(page.view(), 300, c.parameters)), c.digest) << c.name;
        // Again on planes a taller page left behind.
        scanner.scan(taller.view(), 300, c.parameters);
        EXPECT_EQ(output_digest(scanner.scan(page.view(), 300, c.parameters)), c.digest) << c.name;
    }
}

// The engine keeps its strip planes from page to page: what it holds must stay a small
// multiple of the page, whatever the order of page sizes.
TEST(Scanner, HeapPerPagePixelIsBounded)
{
    const TestPage shorter = text_page(600, 1800, 9);
    const TestPage taller = text_page(600, 2000, 10);
    struct Case {
        const char* name;
        ScanParameters parameters;
        double bytesPerPixel;  // planes of every strip with their margins, tone map, scratch
    };
    const Case cases[] = {
        {"edge-mask planes", crisp_text(), 12.0},
        {"four-gradient planes", faded_receipt(), 17.5},
    };
    for (const Case& c : cases) {
        const TessivoTest::HeapMeter meter;
        {
            Scanner scanner(4);
            scanner.scan(shorter.view(), 300, c.parameters);
            scanner.scan(taller.view(), 300, c.parameters);
        }
        const double pixels = double(taller.width) * taller.height;
        EXPECT_LE(double(meter.peak_bytes()), c.bytesPerPixel * pixels) << c.name;
    }
}

TEST(Scanner, PaddedRowsGiveTheSameResult)
{
    const TestPage page = text_page(100, 90, 6);
    std::vector<std::uint8_t> padded(112 * 90, 0);
    for (int y = 0; y < 90; ++y)
        std::copy_n(page.pixels.begin() + y * 100, 100, padded.begin() + y * 112);
    Scanner scanner(2);
    expect_same(scanner.scan(GrayView{padded.data(), 100, 90, 112}, 300, crisp_text()),
                scanner.scan(page.view(), 300, crisp_text()), "stride 112");
}

}  // namespace
}  // namespace TessivoCore::Pipeline
