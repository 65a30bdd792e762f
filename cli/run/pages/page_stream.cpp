#include "cli/run/pages/page_stream.h"

#include "cli/run/pages/heap_return.h"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace Tessivo {

// A page on its way from the decoder to its commit. Written by its worker until `finished`,
// then read by the committing thread only.
struct CliPageStream::Slot {
    QString inputPath;
    int pageNumber = 0;
    bool finished = false;
    PreparedPage page;      // a kept page waits packed (PreparedPage::packed)
    std::size_t bytes = 0;  // what it holds while it waits
    std::exception_ptr failure;
};

namespace {

std::size_t heldBytes(const PreparedPage& page)
{
    std::size_t bytes = page.packed.rows.size() + std::size_t(page.colour.sizeInBytes());
    for (const OcrPageResult* ocr : {&page.ocr, &page.colourOcr}) {
        for (const OcrWordBox& word : ocr->words)
            bytes += sizeof(OcrWordBox) + std::size_t(word.text.size()) * sizeof(QChar);
        bytes += std::size_t(ocr->text.size()) * sizeof(QChar);
    }
    return bytes;
}

}  // namespace

bool processStreamedPage(LoadedPage&& page, const QString& inputPath, int pageNumber,
                         const PagePreparationContext& preparation, PageCommitContext& commit)
{
    return commitPreparedPage(
        preparePage(std::move(page), PageOfFile{inputPath, pageNumber}, preparation), inputPath,
        commit);
}

int availableCpuCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

int preparationSlots(const CliRunSettings& settings, int engine, int workers)
{
    int count = settings.needOcr ? 2 : 3;
    if (settings.autoOrient)
        count = settings.needOcr && engine == 1 ? (workers * 3 + 4) / 8 : workers;
    return std::clamp(count, 1, std::max(1, workers));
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
    preparationSlots_ = preparationSlots(preparation.settings, preparation.ocr.engine, workers_);
}

CliPageStream::~CliPageStream()
{
    dropInFlight();
    pool_.reset();
}

bool CliPageStream::submit(LoadedPage&& page, const QString& inputPath, int pageNumber)
{
    if (stopped_ || commit_.state.stopRequested) return false;
    if (!pool_) return prepareInline(std::move(page), inputPath, pageNumber);
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!commitFinishedOrDrop(lock)) return false;
        if (working_ < workers_ && preparing_ < preparationSlots_ &&
            finishedBytes_ <= kFinishedPageBytes)
            break;
        changed_.wait(lock);
    }
    auto slot = std::make_shared<Slot>();
    slot->inputPath = inputPath;
    slot->pageNumber = pageNumber;
    inFlight_.push_back(slot);
    ++working_;
    ++preparing_;
    lock.unlock();
    auto decoded = std::make_shared<LoadedPage>(std::move(page));
    pool_->submit([this, slot, decoded] { work(slot, std::move(*decoded)); });
    return true;
}

void CliPageStream::work(const std::shared_ptr<Slot>& slot, LoadedPage loaded)
{
    PreparedPage page;
    std::exception_ptr failure;
    bool preparing = true;
    const auto leavePreparation = [&] {
        {
            std::lock_guard lock(mutex_);
            --preparing_;
        }
        preparing = false;
        changed_.notify_all();
    };
    const auto droppingNow = [this] {
        std::lock_guard lock(mutex_);
        return dropping_;
    };
    try {
        if (!droppingNow()) {
            PageRecognitionInput recognition;
            page =
                prepareBitonalPage(std::move(loaded), PageOfFile{slot->inputPath, slot->pageNumber},
                                   preparation_, recognition);
            packPreparedPage(page);
            leavePreparation();
            if (needsRecognition(page, preparation_) && !droppingNow())
                recognisePreparedPage(page, std::move(recognition), preparation_);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (preparing) leavePreparation();
    const std::size_t bytes = heldBytes(page);
    {
        std::lock_guard lock(mutex_);
        slot->page = std::move(page);
        slot->failure = failure;
        slot->bytes = bytes;
        slot->finished = true;
        finishedBytes_ += bytes;
        --working_;
    }
    changed_.notify_all();
}

bool CliPageStream::prepareInline(LoadedPage&& page, const QString& inputPath, int pageNumber)
{
    stopped_ = !processStreamedPage(std::move(page), inputPath, pageNumber, preparation_, commit_);
    return !stopped_;
}

bool CliPageStream::drain()
{
    if (!pool_) return !stopped_;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!commitFinishedOrDrop(lock)) return false;
        if (inFlight_.empty()) return true;
        changed_.wait(lock);
    }
}

bool CliPageStream::commitFinished(std::unique_lock<std::mutex>& lock)
{
    while (!stopped_ && !inFlight_.empty() && inFlight_.front()->finished) {
        const std::shared_ptr<Slot> slot = std::move(inFlight_.front());
        inFlight_.pop_front();
        finishedBytes_ -= slot->bytes;
        lock.unlock();
        const bool committed = commit(*slot);
        if (++committedSinceHeapReturn_ == kPagesBetweenHeapReturns) {
            committedSinceHeapReturn_ = 0;
            returnFreedHeap();
        }
        lock.lock();
        if (!committed) stopped_ = true;
    }
    return !stopped_;
}

bool CliPageStream::commitFinishedOrDrop(std::unique_lock<std::mutex>& lock)
{
    if (commitFinished(lock)) return true;
    lock.unlock();
    dropInFlight();
    return false;
}

bool CliPageStream::commit(Slot& slot)
{
    if (slot.failure) std::rethrow_exception(slot.failure);
    return commitPreparedPage(std::move(slot.page), slot.inputPath, commit_);
}

void CliPageStream::dropInFlight()
{
    std::unique_lock lock(mutex_);
    dropping_ = true;
    changed_.wait(lock, [this] { return working_ == 0; });
    inFlight_.clear();
    finishedBytes_ = 0;
}

}  // namespace Tessivo
