// Page cleanup kernels on one synthetic A4 page at 300 dpi (2480 x 3508): text lines,
// a dark scanner border, three punch holes and gray show-through. Each kernel runs on
// one thread; the goal is well under 100 ms per page.

#include "core/imaging/cleanup/bleed_through_suppression.h"
#include "core/imaging/cleanup/border_cleanup.h"
#include "core/imaging/cleanup/despeckle.h"
#include "core/imaging/cleanup/punch_hole_removal.h"
#include "tests/support/synthetic_text_page.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

const TessivoCore::GrayBuffer& scanned_page()
{
    static const TessivoCore::GrayBuffer page = [] {
        TessivoCore::GrayBuffer p =
            TessivoTest::make_text_page(kWidth, kHeight, 0.0, {300, 235, 20});
        auto set = [&p](int x, int y, std::uint8_t v) {
            p.data[static_cast<std::size_t>(y) * kWidth + x] = v;
        };
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < 60; ++x) set(x, y, 30);  // scanner bed along the left edge
        for (const int cy : {600, 1754, 2900}) {         // 6 mm holes in the left band
            for (int y = cy - 36; y <= cy + 36; ++y)
                for (int x = 118; x < 190; ++x)
                    if (std::hypot(x - 153.5, y - cy) <= 35.5) set(x, y, 10);
        }
        for (int y = 1000; y < 3000; y += 51)  // show-through lines
            for (int x = 300; x < 2100; ++x)
                for (int k = 0; k < 20; ++k) set(x, y + k, 200);
        return p;
    }();
    return page;
}

// The same page thresholded at 128, with scattered single and double specks.
const std::vector<std::uint8_t>& binarised_page()
{
    static const std::vector<std::uint8_t> page = [] {
        std::vector<std::uint8_t> p(scanned_page().data);
        for (std::uint8_t& v : p) v = v < 128 ? 0 : 255;
        for (int i = 0; i < 20000; ++i) {
            const std::size_t at = (static_cast<std::size_t>(i) * 7919u * 31u) % p.size();
            p[at] = 0;
            if (i % 2) p[at + 1 < p.size() ? at + 1 : at] = 0;
        }
        return p;
    }();
    return page;
}

void BM_CleanBordersWhiten(benchmark::State& state)
{
    for (auto _ : state) {
        auto out = TessivoCore::clean_borders_gray(scanned_page().view(), false);
        benchmark::DoNotOptimize(out.data.data());
    }
}

void BM_CleanBordersCrop(benchmark::State& state)
{
    for (auto _ : state) {
        auto out = TessivoCore::clean_borders_gray(scanned_page().view(), true);
        benchmark::DoNotOptimize(out.data.data());
    }
}

void BM_RemovePunchHoles(benchmark::State& state)
{
    int holes = 0;
    for (auto _ : state) {
        auto out = TessivoCore::remove_punch_holes_gray(scanned_page().view(), 300, &holes);
        benchmark::DoNotOptimize(out.data.data());
    }
    state.counters["holes"] = holes;
}

void BM_SuppressBleedThrough(benchmark::State& state)
{
    for (auto _ : state) {
        auto out = TessivoCore::suppress_bleed_through_gray(scanned_page().view());
        benchmark::DoNotOptimize(out.data.data());
    }
}

void BM_Despeckle(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> page;
    for (auto _ : state) {
        state.PauseTiming();
        page = binarised_page();
        state.ResumeTiming();
        TessivoCore::despeckle_gray(page, kWidth, kHeight, level);
        benchmark::DoNotOptimize(page.data());
    }
}

BENCHMARK(BM_CleanBordersWhiten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanBordersCrop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemovePunchHoles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuppressBleedThrough)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Despeckle)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
