// Helper threads for the independent model runs of one call, within a budget that every
// caller in the process shares.
//
// The line recogniser spreads its runs over lanes: each run is one thread's work from
// start to end, so a run that loses its core for a while delays only itself, not every
// operator of every run (which is what the runtime's own operator threads do on a busy
// machine). The shared budget keeps concurrent callers together at about one run per
// hardware thread. Builds on std::thread only.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace TessivoCore {

class ModelRunLanes {
public:
    // A budget of `helpers` helper threads (below 0 counts as 0).
    explicit ModelRunLanes(int helpers);
    ModelRunLanes(const ModelRunLanes&) = delete;
    ModelRunLanes& operator=(const ModelRunLanes&) = delete;

    // Runs task(i) once for every i below `count`, in index order of starting: on the
    // calling thread and on as many helper threads as the budget grants at the call (at
    // most count - 1; none when none is free). Returns when every started task has
    // finished; the helpers go back to the budget. A task must not touch what another
    // task touches. When a task throws, no further task starts and the first exception is
    // rethrown here once the others finished. A helper thread that cannot be started is
    // not used. Any thread may call, several at once.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);

    // Helpers not lent out at the moment.
    int free_helpers() const { return free_.load(); }

private:
    int borrow(int wanted);
    std::atomic<int> free_;
};

// The process's lanes: one helper per hardware thread beyond the caller's own.
ModelRunLanes& model_run_lanes();

}  // namespace TessivoCore
