#include "cli/run/pages/page_stream.h"

#include <sched.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

namespace Tessivo {

bool processStreamedPage(LoadedPage&& page, const QString& inputPath,
                         const PagePreparationContext& preparation, PageCommitContext& commit)
{
    return commitPreparedPage(preparePage(std::move(page), preparation), inputPath, commit);
}

int availableCpuCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

CliPageStream::CliPageStream(const PagePreparationContext& preparation, PageCommitContext& commit,
                             int workers)
    : preparation_(preparation), commit_(commit), workers_(workers)
{
    if (workers_ < 2) return;
    try {
        pool_ = std::make_unique<TessivoCore::ThreadPool>(static_cast<unsigned>(workers_));
        workers_ = pool_->thread_count();
    } catch (const std::system_error&) {
        workers_ = 1;
    }
}

CliPageStream::~CliPageStream()
{
    dropInFlight();
    pool_.reset();
}

bool CliPageStream::submit(LoadedPage&& page, const QString& inputPath)
{
    if (stopped_ || commit_.state.stopRequested) return false;
    if (!pool_) return prepareInline(std::move(page), inputPath);
    while (inFlight_.size() >= std::size_t(workers_)) {
        if (!commitOldest()) return false;
    }
    auto task = std::make_shared<std::packaged_task<PreparedPage()>>(
        [this, page = std::move(page)]() mutable {
            if (dropping_.load()) return PreparedPage();
            return preparePage(std::move(page), preparation_);
        });
    std::future<PreparedPage> prepared = task->get_future();
    pool_->submit([task] { (*task)(); });
    inFlight_.push_back({inputPath, std::move(prepared)});
    return true;
}

bool CliPageStream::prepareInline(LoadedPage&& page, const QString& inputPath)
{
    stopped_ = !processStreamedPage(std::move(page), inputPath, preparation_, commit_);
    return !stopped_;
}

bool CliPageStream::drain()
{
    while (!inFlight_.empty()) {
        if (!commitOldest()) return false;
    }
    return !stopped_;
}

bool CliPageStream::commitOldest()
{
    const QString inputPath = inFlight_.front().inputPath;
    PreparedPage page = inFlight_.front().page.get();
    inFlight_.pop_front();
    if (!commitPreparedPage(std::move(page), inputPath, commit_)) {
        stopped_ = true;
        dropInFlight();
        return false;
    }
    return true;
}

void CliPageStream::dropInFlight()
{
    dropping_.store(true);
    for (InFlight& entry : inFlight_) entry.page.wait();
    inFlight_.clear();
}

}  // namespace Tessivo
