#include "core/imaging/binarisation/scanner.h"

#include "core/imaging/binarisation/auto_sigma.h"
#include "core/imaging/binarisation/edge_planes.h"
#include "core/imaging/binarisation/engine_dpi.h"
#include "core/imaging/binarisation/engine_test_fault.h"
#include "core/imaging/binarisation/gabor_filter.h"
#include "core/imaging/binarisation/paper_floor.h"
#include "core/imaging/binarisation/stroke_mask.h"

#include <algorithm>
#include <barrier>
#include <cmath>
#include <cstring>
#include <exception>
#include <thread>

namespace TessivoCore::Pipeline {
namespace {

unsigned default_worker_count()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 2 : n;
}

}  // namespace

struct Scanner::ScanState {
    struct Reduce {
        ScanState* state;
        void operator()() noexcept { reduce_strip_statistics(*state); }
    };

    ScanState(int strips) : barrier(strips, Reduce{this}) {}

    GrayView page;
    const ScanParameters* parameters = nullptr;
    ScanOutput* output = nullptr;
    int stripCount = 0;
    int rowsPerStrip = 0;
    int window = 0;
    int block = 0;
    int dpi = 0;
    float sigma = 0;
    std::vector<std::int16_t> gaborTable;
    std::vector<std::int32_t> energies;
    std::vector<std::int32_t> responseMin;
    std::vector<std::int32_t> responseMax;
    std::vector<std::int64_t> maskSums;
    int meanEnergy = 0;
    int globalMin = 2147483647;
    int globalMax = -2147483647;
    std::atomic<bool> failed{false};
    std::mutex failureMutex;
    std::exception_ptr firstFailure;
    std::barrier<Reduce> barrier;
};

Scanner::Scanner() : Scanner(default_worker_count())
{
}

Scanner::Scanner(unsigned workerCount)
{
    raise_engine_start_test_fault();
    pool = std::make_unique<ThreadPool>(workerCount);
    threadCount = std::max(1, pool->thread_count());
    processors.reserve(static_cast<std::size_t>(threadCount));
    for (int i = 0; i < threadCount; ++i) processors.push_back(std::make_unique<StripProcessor>());
}

Scanner::~Scanner()
{
    processors.clear();
    pool.reset();
}

ScanOutput Scanner::scan(GrayView page, int dpi, const ScanParameters& parameters)
{
    ScanOutput output;
    if (!page.acceptable()) return output;
    raise_engine_test_fault(page.width, page.height);
    std::lock_guard serial(scanMutex);
    output.width = page.width;
    output.height = page.height;

    const int clampedDpi = engine_dpi(dpi);
    const int block = std::max(1, clampedDpi * 3 / 200) + (parameters.boldStroke ? 2 : 0);
    const float sigma = std::isfinite(parameters.sigma) && parameters.sigma > 0
                            ? std::clamp(parameters.sigma, 0.05f, 10.0f)
                            : estimate_auto_sigma(page, clampedDpi);
    const int t = static_cast<int>(sigma * 6.0f);
    const int window = std::max(10, 7 + t / 2 + 2 * block);
    int stripCount = std::min(
        {threadCount, std::max(1, pool->thread_count()), std::max(1, page.height / (3 * window))});
    int rowsPerStrip = page.height / stripCount;
    if (rowsPerStrip == 0) {
        rowsPerStrip = page.height;
        stripCount = 1;
    }
    output.map.assign(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height),
                      0);

    ScanState state(stripCount);
    state.page = GrayView{page.data, page.width, page.height, static_cast<int>(page.row_pitch())};
    state.parameters = &parameters;
    state.output = &output;
    state.stripCount = stripCount;
    state.rowsPerStrip = rowsPerStrip;
    state.window = window;
    state.block = block;
    state.dpi = clampedDpi;
    state.sigma = sigma;
    if (parameters.gaborKernel.empty()) {
        state.gaborTable = default_gabor_kernel();
    } else {
        state.gaborTable.assign(kGaborTableSize, 0);
        std::copy_n(parameters.gaborKernel.begin(),
                    std::min<std::size_t>(parameters.gaborKernel.size(), kGaborTableSize),
                    state.gaborTable.begin());
    }
    state.energies.assign(stripCount, 0);
    state.responseMin.assign(stripCount, 2147483647);
    state.responseMax.assign(stripCount, -2147483647);
    state.maskSums.assign(stripCount, 0);

    for (int i = 0; i < stripCount; ++i) pool->submit([this, &state, i] { run_strip(state, i); });
    pool->wait_idle();
    if (state.firstFailure) std::rethrow_exception(state.firstFailure);

    std::int64_t total = 0;
    for (std::int64_t sum : state.maskSums) total += sum;
    const std::uint64_t pixels = static_cast<std::uint64_t>(output.map.size());
    set_suggested_thresholds(output, static_cast<int>(std::min<std::uint64_t>(
                                         static_cast<std::uint64_t>(total) / pixels, 255)));
    return output;
}

void Scanner::run_strip(ScanState& state, int i)
{
    bool arrived = false;
    try {
        const GrayView& page = state.page;
        const int last = state.stripCount - 1;
        const int ownTop = i * state.rowsPerStrip;
        const int ownEnd = i == last ? page.height : ownTop + state.rowsPerStrip;
        const int top = i == 0 ? 0 : std::max(0, ownTop - state.window);
        const int end = i == last ? page.height : std::min(page.height, ownEnd + state.window);
        const GrayView strip{page.row(top), page.width, end - top, page.stride};

        StripProcessor& processor = *processors[static_cast<std::size_t>(i)];
        const ScanParameters& parameters = *state.parameters;
        processor.configure(strip, state.dpi);
        processor.contourRebuild = parameters.contourRebuild;
        processor.edgeMode = parameters.edgeMode;
        processor.filter(state.sigma, state.gaborTable);
        processor.energy =
            strip_edge_energy(processor.edges, parameters.contourRebuild, processor.dpi);
        state.energies[i] = processor.energy;
        // After the energy, so that a text page's edge threshold does not move.
        clear_flat_windows(processor.smoothed.view(), processor.input, state.block,
                           state.block + static_cast<int>(processor.smoothing.weights.size() / 2),
                           state.dpi, processor.response.mutable_view(), processor.edges,
                           processor.floorScratch);
        const std::size_t ownOffset =
            static_cast<std::size_t>(page.width) * static_cast<std::size_t>(ownTop - top);
        const std::size_t ownCount =
            static_cast<std::size_t>(page.width) * static_cast<std::size_t>(ownEnd - ownTop);
        min_max_int32(processor.response.data.data() + ownOffset, ownCount, state.responseMin[i],
                      state.responseMax[i]);

        arrived = true;
        state.barrier.arrive_and_wait();
        if (state.failed.load()) return;

        const ImageView<const std::uint8_t> strokeMask =
            processor.finish(state.meanEnergy, parameters.contourRebuild, parameters.thinStroke,
                             parameters.boldStroke);
        std::uint8_t* target = state.output->map.data() + static_cast<std::size_t>(page.width) *
                                                              static_cast<std::size_t>(ownTop);
        std::memcpy(target, strokeMask.data + ownOffset, ownCount);
        state.maskSums[i] = merge_strip_mask(target, processor.response.data.data() + ownOffset,
                                             ownCount, state.globalMin, state.globalMax);
    } catch (...) {
        state.failed.store(true);
        {
            std::lock_guard lock(state.failureMutex);
            if (!state.firstFailure) state.firstFailure = std::current_exception();
        }
        if (!arrived) state.barrier.arrive_and_drop();
    }
}

void Scanner::reduce_strip_statistics(ScanState& state) noexcept
{
    std::int64_t total = 0;
    for (std::int32_t e : state.energies) total += e;
    state.meanEnergy = static_cast<int>(total / state.stripCount);
    for (int i = 0; i < state.stripCount; ++i) {
        state.globalMin = std::min(state.globalMin, state.responseMin[i]);
        state.globalMax = std::max(state.globalMax, state.responseMax[i]);
    }
}

}  // namespace TessivoCore::Pipeline
