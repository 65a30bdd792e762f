#include "core/imaging/binarisation/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <memory>
#include <stdexcept>

namespace TessivoCore {
namespace {

TEST(ThreadPool, StartsAtLeastOneThreadAndIsIdleWithoutTasks)
{
    ThreadPool none(0);
    EXPECT_EQ(none.thread_count(), 1);
    none.wait_idle();
    ThreadPool three(3);
    EXPECT_EQ(three.thread_count(), 3);
}

TEST(ThreadPool, AsManyTasksAsThreadsRunTogether)
{
    // The engine's strips wait for each other at a barrier: that only finishes when every
    // task has its own thread at once.
    constexpr int kThreads = 4;
    ThreadPool pool(kThreads);
    std::barrier meet(kThreads);
    std::atomic<int> passed{0};
    for (int i = 0; i < kThreads; ++i)
        pool.submit([&] {
            meet.arrive_and_wait();
            ++passed;
        });
    pool.wait_idle();
    EXPECT_EQ(passed.load(), kThreads);
}

TEST(ThreadPool, ThrowingTaskNeitherStopsTheWorkerNorBlocksWaiting)
{
    ThreadPool pool(1);
    std::atomic<int> ran{0};
    pool.submit([] { throw std::runtime_error("strip failed"); });
    pool.submit([&] { ++ran; });
    pool.wait_idle();
    pool.submit([&] { ++ran; });
    pool.wait_idle();
    EXPECT_EQ(ran.load(), 2);
}

// The first task holds the only worker until the destructor has begun (submit is refused
// from then on), so the 20 tasks behind it are still queued when the pool is destroyed.
TEST(ThreadPool, DestructionRunsEveryQueuedTask)
{
    std::atomic<int> ran{0};
    std::atomic<bool> destructorBegun{false};
    auto pool = std::make_unique<ThreadPool>(1);
    ThreadPool* raw = pool.get();
    pool->submit([&] {
        for (;;) {
            try {
                raw->submit([] {});
            } catch (const std::runtime_error&) {
                destructorBegun = true;
                return;
            }
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 20; ++i) pool->submit([&] { ++ran; });
    EXPECT_EQ(ran.load(), 0);
    pool.reset();
    EXPECT_TRUE(destructorBegun.load());
    EXPECT_EQ(ran.load(), 20);
}

TEST(ThreadPool, SubmitDuringShutdownIsRejected)
{
    std::atomic<bool> rejected{false};
    std::atomic<bool> started{false};
    auto pool = std::make_unique<ThreadPool>(1);
    ThreadPool* raw = pool.get();
    // The task outlives the start of the destructor and then tries to queue more work.
    raw->submit([&] {
        started = true;
        for (;;) {
            try {
                raw->submit([] {});
            } catch (const std::runtime_error& e) {
                rejected = std::string(e.what()) == "ThreadPool is stopped";
                return;
            }
            std::this_thread::yield();
        }
    });
    while (!started.load()) std::this_thread::yield();
    pool.reset();
    EXPECT_TRUE(rejected.load());
}

}  // namespace
}  // namespace TessivoCore
