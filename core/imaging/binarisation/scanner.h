// The binarisation engine: one 8-bit gray page (0 black, 255 white) to a tone map with
// three suggested thresholds (scan_output.h).
//
// The page is split into horizontal strips, at most one per worker thread of the engine's
// own pool. Each strip is smoothed, Gabor-filtered and edge-analysed by its strip processor
// (phase 1); the strips meet at a barrier, where their statistics become page-wide values
// (mean edge energy, response range); then each builds its stroke mask and merges it with
// the stretched response into the page's tone map (phase 2).
//
// Used by the page intake of the desktop program, the watch-folder worker and the command
// line; each owner has its own engine.
#pragma once

#include "core/imaging/binarisation/scan_output.h"
#include "core/imaging/binarisation/scan_parameters.h"
#include "core/imaging/binarisation/strip_processor.h"
#include "core/imaging/binarisation/thread_pool.h"
#include "core/imaging/image_view.h"

#include <memory>
#include <mutex>
#include <vector>

namespace TessivoCore::Pipeline {

class Scanner {
public:
    // One worker per hardware thread (2 when the count is unknown). Throws the
    // std::system_error of the pool when not even one thread starts (or the test fault of
    // engine_test_fault.h).
    Scanner();
    // Exactly `workerCount` workers (at least 1), so that the strip split is fixed: a page
    // runs as min(workers, max(1, height / (3 x window))) strips.
    explicit Scanner(unsigned workerCount);
    // Destroys the strip processors, then stops and joins the pool.
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // The whole page pass; blocks until the page is done. DPI below 1 counts as 200, else
    // it is clamped to 72..4800. Returns an empty ScanOutput (sizes 0) for a page failing
    // the input rule. Calls from several threads are served one after the other.
    // Throws the first exception a strip threw (the output is then discarded), or
    // std::runtime_error("ThreadPool is stopped"), or the test fault of engine_test_fault.h;
    // the caller catches it.
    ScanOutput scan(GrayView page, int dpi, const ScanParameters& parameters);

    int thread_count() const { return threadCount; }

private:
    struct ScanState;
    void run_strip(ScanState& state, int strip);
    static void reduce_strip_statistics(ScanState& state) noexcept;

    int threadCount = 0;
    std::unique_ptr<ThreadPool> pool;
    std::vector<std::unique_ptr<StripProcessor>> processors;
    // A scan needs every worker at its barrier, so two scans must never share the pool.
    std::mutex scanMutex;
};

}  // namespace TessivoCore::Pipeline
