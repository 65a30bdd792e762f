#include "platform/ocr/worker/system_ocr_worker_pool.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace TessivoCore {

struct SystemOcrWorkerPool::State {
    explicit State(std::string programPath) : program(std::move(programPath)) {}

    // Counts the calling thread among the pool's threads on its first call (note 1).
    static void enter_thread(const std::shared_ptr<State>& state);
    std::unique_ptr<SystemOcrWorker> borrow();
    void give_back(std::unique_ptr<SystemOcrWorker> worker);
    void thread_ended();

    const std::string program;
    mutable std::mutex mutex;
    std::vector<std::unique_ptr<SystemOcrWorker>> idle;
    int workers = 0;  // lent out or idle
    int threads = 0;  // live threads that used the pool
};

void SystemOcrWorkerPool::State::enter_thread(const std::shared_ptr<State>& state)
{
    struct ThreadPools {
        std::vector<std::weak_ptr<State>> used;
        ~ThreadPools()
        {
            for (const std::weak_ptr<State>& pool : used)
                if (const std::shared_ptr<State> live = pool.lock()) live->thread_ended();
        }
    };
    thread_local ThreadPools pools;
    auto& used = pools.used;
    for (const std::weak_ptr<State>& pool : used)
        if (pool.lock() == state) return;
    used.erase(std::remove_if(used.begin(), used.end(),
                              [](const std::weak_ptr<State>& pool) { return pool.expired(); }),
               used.end());
    used.push_back(state);
    const std::lock_guard lock(state->mutex);
    ++state->threads;
}

std::unique_ptr<SystemOcrWorker> SystemOcrWorkerPool::State::borrow()
{
    {
        const std::lock_guard lock(mutex);
        if (!idle.empty()) {
            std::unique_ptr<SystemOcrWorker> worker = std::move(idle.back());
            idle.pop_back();
            return worker;
        }
        ++workers;
    }
    return std::make_unique<SystemOcrWorker>(program);
}

void SystemOcrWorkerPool::State::give_back(std::unique_ptr<SystemOcrWorker> worker)
{
    {
        const std::lock_guard lock(mutex);
        if (workers <= threads) {
            idle.push_back(std::move(worker));
            return;
        }
        --workers;
    }
    worker.reset();  // kills its child, outside the lock
}

void SystemOcrWorkerPool::State::thread_ended()
{
    std::unique_ptr<SystemOcrWorker> ended;
    {
        const std::lock_guard lock(mutex);
        --threads;
        if (workers > threads && !idle.empty()) {
            ended = std::move(idle.back());
            idle.pop_back();
            --workers;
        }
    }
}

SystemOcrWorkerPool& SystemOcrWorkerPool::shared()
{
    // Never destroyed: threads still running at exit may be reading a page. The children see
    // their stream end with the process and end too.
    static SystemOcrWorkerPool* const pool = new SystemOcrWorkerPool();
    return *pool;
}

SystemOcrWorkerPool::SystemOcrWorkerPool(std::string program)
    : state_(std::make_shared<State>(std::move(program)))
{
}

SystemOcrWorkerPool::~SystemOcrWorkerPool() = default;

SystemOcrPage SystemOcrWorkerPool::recognize(const unsigned char* bmp, std::size_t size,
                                             std::chrono::milliseconds limit)
{
    State::enter_thread(state_);
    // Given back however the call ends.
    struct Lease {
        State& state;
        std::unique_ptr<SystemOcrWorker> worker;
        ~Lease() { state.give_back(std::move(worker)); }
    } lease{*state_, state_->borrow()};
    return lease.worker->recognize(bmp, size, limit);
}

int SystemOcrWorkerPool::workers() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->workers;
}

}  // namespace TessivoCore
