// A fixed pool of worker threads: the binarisation engine's, and the command line's page
// stream's.
//
// One pool per Pipeline::Scanner, living as long as the engine: the engine submits one task
// per page strip and blocks in wait_idle(). The command line's page stream has a pool of its
// own for whole pages. Background work of the application runs on Qt's global pool.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace TessivoCore {

class ThreadPool {
public:
    // Starts max(threadCount, 1) workers. When a thread fails to start, the pool keeps the
    // ones that did; only when not even the first starts is the std::system_error rethrown.
    explicit ThreadPool(unsigned threadCount);
    // Stops taking tasks, lets the workers drain the queue, joins every thread.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Number of started threads; fixed after construction.
    int thread_count() const { return static_cast<int>(workers.size()); }

    // Queues a task (first in, first out) and wakes one idle worker. Any thread may call.
    // Throws std::runtime_error("ThreadPool is stopped") once the destructor has begun or
    // when no thread runs; nothing is queued then. An exception escaping a task is dropped:
    // a task that must report failure records it itself.
    void submit(std::function<void()> task);

    // Blocks until no task is queued and none runs: every task of the pool, not only the
    // caller's. Returns at once on a pool that has nothing to do.
    void wait_idle();

private:
    void worker_loop();

    std::vector<std::thread> workers;
    std::deque<std::function<void()>> tasks;
    std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable idle;
    std::atomic<int> active{0};  // submitted and not finished; changed under `mutex`
    bool stopping = false;
};

}  // namespace TessivoCore
