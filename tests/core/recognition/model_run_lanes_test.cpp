#include "core/recognition/model_run_lanes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace TessivoCore {
namespace {

// Holds every task until `expected` tasks are inside at once, so a lane count below that
// shows as a test that never finishes rather than as a timing-dependent result.
struct Gate {
    explicit Gate(int expected) : expected(expected) {}
    void pass()
    {
        ++inside;
        while (inside.load() < expected) std::this_thread::yield();
    }
    const int expected;
    std::atomic<int> inside{0};
};

TEST(ModelRunLanes, RunsEveryTaskOnceAndReturnsItsHelpers)
{
    const struct {
        const char* name;
        int helpers;
        std::size_t count;
    } cases[] = {{"no task", 3, 0},
                 {"one task, no helper", 3, 1},
                 {"more tasks than lanes", 2, 40},
                 {"no helpers at all", 0, 5},
                 {"negative budget", -4, 3}};
    for (const auto& c : cases) {
        ModelRunLanes lanes(c.helpers);
        std::vector<std::atomic<int>> runs(c.count);
        lanes.run(c.count, [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(runs[i].load(), 1) << c.name << " " << i;
        EXPECT_EQ(lanes.free_helpers(), std::max(0, c.helpers)) << c.name;
    }
}

TEST(ModelRunLanes, TasksRunSideBySideOnTheGrantedHelpers)
{
    ModelRunLanes lanes(3);
    Gate gate(4);  // the caller and three helpers
    lanes.run(4, [&](std::size_t) { gate.pass(); });
    EXPECT_EQ(lanes.free_helpers(), 3);
}

TEST(ModelRunLanes, ConcurrentCallersShareOneBudget)
{
    ModelRunLanes lanes(2);
    std::atomic<int> running{0}, most{0};
    const auto task = [&](std::size_t) {
        const int now = ++running;
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        std::this_thread::yield();
        --running;
    };
    std::vector<std::thread> callers;
    for (int c = 0; c < 3; ++c) callers.emplace_back([&] { lanes.run(50, task); });
    for (std::thread& caller : callers) caller.join();
    EXPECT_LE(most.load(), 3 + 2);  // each caller's own thread plus the shared helpers
    EXPECT_EQ(lanes.free_helpers(), 2);
}

TEST(ModelRunLanes, AFailingTaskStopsTheRestAndIsRethrown)
{
    ModelRunLanes lanes(0);  // one lane: the order of tasks is the order of indexes
    std::vector<int> ran;
    EXPECT_THROW(lanes.run(6,
                           [&](std::size_t i) {
                               ran.push_back(static_cast<int>(i));
                               if (i == 2) throw std::runtime_error("run failed");
                           }),
                 std::runtime_error);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));

    ModelRunLanes shared(3);
    EXPECT_THROW(shared.run(8, [](std::size_t) { throw std::logic_error("every run fails"); }),
                 std::logic_error);
    EXPECT_EQ(shared.free_helpers(), 3);
}

}  // namespace
}  // namespace TessivoCore
