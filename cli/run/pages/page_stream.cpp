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
}

CliPageStream::~CliPageStream()
{
    dropInFlight();
}

bool CliPageStream::submit(LoadedPage&& page, const QString& inputPath)
{
    if (stopped_ || commit_.state.stopRequested) return false;
    if (workers_ < 2) {
        stopped_ = !processStreamedPage(std::move(page), inputPath, preparation_, commit_);
        return !stopped_;
    }
    while (inFlight_.size() >= std::size_t(workers_)) {
        if (!commitOldest()) return false;
    }
    // Shared, so that the page is still here when no thread can be started for it.
    auto shared = std::make_shared<LoadedPage>(std::move(page));
    try {
        inFlight_.push_back({inputPath, std::async(std::launch::async, [this, shared] {
                                 return preparePage(std::move(*shared), preparation_);
                             })});
    } catch (const std::system_error&) {
        if (!drain()) return false;
        stopped_ = !processStreamedPage(std::move(*shared), inputPath, preparation_, commit_);
    }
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
    for (InFlight& entry : inFlight_) entry.page.wait();
    inFlight_.clear();
}

}  // namespace Tessivo
