// The page callback of a tessivo-cli run and its one concurrency seam: pages are prepared
// (page_preparation.h: cleanups, binarisation, recognition) on a fixed pool of `workers`
// threads and committed to the run (page_commit.h) strictly in the order they were decoded.
// Only the page-local work runs in parallel; every counter, console line, dump row, Bates
// number and swap id comes from the commit, so the run's output is the same for any
// number of workers. At most `workers` pages are held between submit and commit, however
// long the run.
//
// Used by the run driver, on the main thread.
#pragma once

#include "cli/run/pages/page_commit.h"
#include "cli/run/pages/page_preparation.h"
#include "core/imaging/binarisation/thread_pool.h"

#include <atomic>
#include <deque>
#include <future>
#include <memory>

namespace Tessivo {

// One page of `inputPath`, prepared and committed on the caller's thread: the page road
// without concurrency. False when the run must stop.
bool processStreamedPage(LoadedPage&& page, const QString& inputPath,
                         const PagePreparationContext& preparation, PageCommitContext& commit);

// The number of CPUs this process may run on (its affinity mask), at least 1.
int availableCpuCount();

class CliPageStream {
public:
    // `workers` below 2 prepares every page inside submit(), as processStreamedPage does;
    // so does a stream whose pool cannot start a single thread. The pool's threads live as
    // long as the stream, so what they keep per thread (the C library's heap arena, the
    // recognition engine's state) serves page after page. The contexts must outlive the
    // stream.
    CliPageStream(const PagePreparationContext& preparation, PageCommitContext& commit,
                  int workers);
    // Drops the pages not yet started, waits for those being prepared and drops them
    // uncommitted.
    ~CliPageStream();
    CliPageStream(const CliPageStream&) = delete;
    CliPageStream& operator=(const CliPageStream&) = delete;

    // Takes one page decoded from `inputPath`. While `workers` pages are in flight, commits the
    // oldest first. False once a commit has stopped the run; pages still in flight are then dropped
    // and later pages refused.
    bool submit(LoadedPage&& page, const QString& inputPath);

    // Commits every page in flight, in order. False when the run stopped.
    bool drain();

private:
    bool commitOldest();
    void dropInFlight();

    bool prepareInline(LoadedPage&& page, const QString& inputPath);

    const PagePreparationContext& preparation_;
    PageCommitContext& commit_;
    int workers_ = 1;
    bool stopped_ = false;
    // Set when the run stops: pages still queued then skip their preparation.
    std::atomic<bool> dropping_{false};
    struct InFlight {
        QString inputPath;
        std::future<PreparedPage> page;
    };
    std::deque<InFlight> inFlight_;
    std::unique_ptr<TessivoCore::ThreadPool> pool_;  // null when pages are prepared inline
};

}  // namespace Tessivo
