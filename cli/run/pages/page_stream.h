// The page callback of a tessivo-cli run and its one concurrency seam: pages are prepared
// (page_preparation.h: cleanups, binarisation, then recognition) on a fixed pool of
// `workers` threads and committed to the run (page_commit.h) strictly in the order they were
// decoded. Only the page-local work runs in parallel; every counter, console line, dump
// row, Bates number and swap id comes from the commit, so the run's output is the same for
// any number of workers.
//
// Notes: (1) at most `workers` pages are being worked on at once, and of those only a few
// are in their preparation stage (gray page, cleanups, binarisation: tens of megabytes
// each), since preparing a page is far quicker than recognising it; (2) a finished page
// waits for its commit as a packed 1-bit page (an eighth of its pixels), and such pages
// may pile up behind a slow page up to kFinishedPageBytes, so that no worker idles while
// the oldest page is still being read. However long the run, what the stream holds is
// bounded by those two numbers; (3) what its threads free is given back to the system every
// kPagesBetweenHeapReturns committed pages (heap_return.h).
//
// Used by the run driver, on the main thread.
#pragma once

#include "cli/run/pages/page_commit.h"
#include "cli/run/pages/page_preparation.h"
#include "core/imaging/binarisation/thread_pool.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

namespace Tessivo {

// Page `pageNumber` (1-based) of `inputPath`, prepared and committed on the caller's thread:
// the page road without concurrency. False when the run must stop.
bool processStreamedPage(LoadedPage&& page, const QString& inputPath, int pageNumber,
                         const PagePreparationContext& preparation, PageCommitContext& commit);

// The number of CPUs this process may run on (its affinity mask), at least 1.
int availableCpuCount();

// The bytes of finished pages that may wait for their commit (note 2).
inline constexpr std::size_t kFinishedPageBytes = std::size_t(48) << 20;

// Pages in their preparation stage at once (note 1), for a run whose recognition uses
// `engine` (0 the system OCR, 1 the neural recogniser): two keep the recognising workers fed;
// a run without recognition, where preparing is the whole work, prepares up to three: pages
// take turns in the binarisation engine, and three keep it busy (132 degraded scans from one
// PDF: 18.6-19.3 pages/s with three, 17.9-20.1 with four, for 270-296 MB against 278-302). With
// --auto-orient preparing reads every page up to four times with the system OCR: every worker
// may prepare, but only three in eight of them (rounded) when the neural recogniser reads the
// pages: each page read for its orientation at once holds a system OCR worker process (some
// 45 MB) besides its gray page and its render thread's raster. Measured on the degraded
// scans with 8 workers, three instead of four preparing pages lowered the peak by 80-105 MB
// (to 883 MB on 44 pages, 951 MB on 132) for 10-12 % more wall time and the same CPU time.
int preparationSlots(const CliRunSettings& settings, int engine, int workers);

class CliPageStream {
public:
    // `workers` below 2 prepares every page inside submit(), as processStreamedPage does;
    // so does a stream whose pool cannot start a single thread. The pool's threads live as
    // long as the stream, so what they keep per thread (the C library's heap arena, the
    // recognition engine's state) serves page after page. The contexts must outlive the
    // stream.
    CliPageStream(const PagePreparationContext& preparation, PageCommitContext& commit,
                  int workers);
    // Drops the pages not yet started, waits for those being worked on and drops them
    // uncommitted.
    ~CliPageStream();
    CliPageStream(const CliPageStream&) = delete;
    CliPageStream& operator=(const CliPageStream&) = delete;

    // Takes page `pageNumber` (1-based) decoded from `inputPath`, once a worker and a
    // preparation slot are free
    // and the finished pages fit their bytes; commits, in order, the pages finished in the
    // meantime. False once a commit has stopped the run; pages still in flight are then
    // dropped and later pages refused.
    bool submit(LoadedPage&& page, const QString& inputPath, int pageNumber);

    // Commits every page in flight, in order. False when the run stopped.
    bool drain();

    // Pages in their preparation stage at once (note 1): submit() takes no more pages
    // than that at a time, so a decoder need not run further ahead.
    int pagesPreparedAtOnce() const { return preparationSlots_; }

private:
    struct Slot;

    void work(const std::shared_ptr<Slot>& slot, LoadedPage page);
    // Commits the finished pages at the front, in order; false when the run stopped.
    bool commitFinished(std::unique_lock<std::mutex>& lock);
    // The same; when the run stopped, drops the pages in flight (the lock is then released).
    bool commitFinishedOrDrop(std::unique_lock<std::mutex>& lock);
    bool commit(Slot& slot);
    void dropInFlight();

    bool prepareInline(LoadedPage&& page, const QString& inputPath, int pageNumber);

    const PagePreparationContext& preparation_;
    PageCommitContext& commit_;
    int workers_ = 1;
    int preparationSlots_ = 1;
    bool stopped_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;             // a page left its preparation or was finished
    std::deque<std::shared_ptr<Slot>> inFlight_;  // decode order
    int working_ = 0;                             // pages on a worker
    int preparing_ = 0;                           // of those, pages in preparation
    std::size_t finishedBytes_ = 0;
    int committedSinceHeapReturn_ = 0;  // committing thread only
    bool dropping_ = false;             // the run stopped: pages not yet prepared skip their work

    std::unique_ptr<TessivoCore::ThreadPool> pool_;  // null when pages are prepared inline
};

}  // namespace Tessivo
