#include "core/recognition/model_run_lanes.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace TessivoCore {

ModelRunLanes::ModelRunLanes(int helpers) : free_(std::max(0, helpers))
{
}

int ModelRunLanes::borrow(int wanted)
{
    int available = free_.load();
    int taken = 0;
    do {
        taken = std::min(available, wanted);
        if (taken <= 0) return 0;
    } while (!free_.compare_exchange_weak(available, available - taken));
    return taken;
}

void ModelRunLanes::run(std::size_t count, const std::function<void(std::size_t)>& task)
{
    if (count == 0) return;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr firstFailure;
    std::mutex failureLock;
    const auto lane = [&] {
        for (std::size_t i = next++; i < count && !failed.load(); i = next++) {
            try {
                task(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failed.exchange(true)) firstFailure = std::current_exception();
            }
        }
    };

    const int lent = borrow(static_cast<int>(std::min<std::size_t>(
        count - 1, static_cast<std::size_t>(std::numeric_limits<int>::max()))));
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(lent));
    for (int h = 0; h < lent; ++h) {
        try {
            helpers.emplace_back(lane);
        } catch (const std::system_error&) {
            break;
        }
    }
    lane();
    for (std::thread& helper : helpers) helper.join();
    free_ += lent;
    if (firstFailure) std::rethrow_exception(firstFailure);
}

ModelRunLanes& model_run_lanes()
{
    static ModelRunLanes lanes(static_cast<int>(std::thread::hardware_concurrency()) - 1);
    return lanes;
}

}  // namespace TessivoCore
