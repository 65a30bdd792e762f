/*
 * Passes pages from several producers to one consumer in document order, using one mutex and two
 * counters: nextClaim_ hands out indexes and nextQueued_ marks whose turn it is. The plan must
 * come first, since claims read its sizes. A claimed page moves the turn on by being queued or by
 * its skip mark. A stop ends the producers' waits; finish ends the consumer's.
 */
#include "core/imaging/qt/decoder/pdf_render_channel.h"

#include <utility>

namespace Tessivo {

// Needs the mutex held. A mark ahead of the turn waits: with nextQueued_ at 3, marking 4 moves
// nothing, and queueing 3 then moves it to 5.
void PdfRenderChannel::passSkippedPages()
{
    while (nextQueued_ < int(sizes_.size()) && skipped_[std::size_t(nextQueued_)] != 0)
        ++nextQueued_;
}

bool PdfRenderChannel::publishPlan(std::vector<QSize> pageSizes)
{
    {
        const std::lock_guard lock(mutex);
        if (stopRequested) return false;
        // Two workers can both see hasPlan() false; replacing the plan here would wipe skip marks
        // already set.
        if (!planned_) {
            sizes_ = std::move(pageSizes);
            skipped_.assign(sizes_.size(), 0);
            planned_ = true;
        }
    }
    pageReady.notify_all();
    return true;
}

bool PdfRenderChannel::hasPlan()
{
    const std::lock_guard lock(mutex);
    return planned_;
}

bool PdfRenderChannel::claimPage(int& index, QSize& size)
{
    bool passedOver = false;
    bool claimed = false;
    {
        const std::lock_guard lock(mutex);
        while (!stopRequested && nextClaim_ < int(sizes_.size())) {
            index = nextClaim_++;
            size = sizes_[std::size_t(index)];
            if (!size.isEmpty()) {
                claimed = true;
                break;
            }
            skipped_[std::size_t(index)] = 1;
            passSkippedPages();
            passedOver = true;
        }
    }
    if (passedOver) spaceAvailable.notify_all();  // the next page's producer may have its turn
    return claimed;
}

bool PdfRenderChannel::waitForTurnLocked(std::unique_lock<std::mutex>& lock, int index)
{
    spaceAvailable.wait(lock, [&] {
        return stopRequested || (nextQueued_ == index && pages.size() < kMaxQueuedPages);
    });
    return !stopRequested;
}

bool PdfRenderChannel::waitForTurn(int index)
{
    std::unique_lock lock(mutex);
    return waitForTurnLocked(lock, index);
}

bool PdfRenderChannel::waitForReadingRoom(int index)
{
    std::unique_lock lock(mutex);
    // With nextQueued_ at 5, pages 5 and 6 may be read while page 7 waits.
    spaceAvailable.wait(lock,
                        [&] { return stopRequested || index - nextQueued_ < kPagesReadAhead; });
    return !stopRequested;
}

bool PdfRenderChannel::pushPage(int index, QImage image, bool overTimeLimit)
{
    {
        std::unique_lock lock(mutex);
        if (!waitForTurnLocked(lock, index)) return false;
        const QSize size = sizes_[std::size_t(index)];
        pages.push_back({std::move(image), index, int(sizes_.size()), size.width(), size.height(),
                         overTimeLimit});
        ++nextQueued_;
        passSkippedPages();
    }
    pageReady.notify_one();
    // Wakes all, since each producer waits for a different index and a single wake-up could reach
    // the wrong one.
    spaceAvailable.notify_all();
    return true;
}

void PdfRenderChannel::skipPage(int index)
{
    {
        const std::lock_guard lock(mutex);
        skipped_[std::size_t(index)] = 1;
        passSkippedPages();
    }
    spaceAvailable.notify_all();
}

bool PdfRenderChannel::addProducer()
{
    const std::lock_guard lock(mutex);
    if (finished) return false;
    ++producers_;
    return true;
}

void PdfRenderChannel::finish()
{
    {
        const std::lock_guard lock(mutex);
        if (--producers_ > 0) return;
        finished = true;
    }
    pageReady.notify_all();
}

std::vector<QSize> PdfRenderChannel::waitForPlan()
{
    std::unique_lock lock(mutex);
    pageReady.wait(lock, [this] { return planned_ || finished; });
    return sizes_;
}

bool PdfRenderChannel::takePage(RenderedPdfPage& page)
{
    {
        std::unique_lock lock(mutex);
        pageReady.wait(lock, [this] { return !pages.empty() || finished; });
        // Pages still queued when the producers finish are handed out before this gives false.
        if (pages.empty()) return false;
        page = std::move(pages.front());
        pages.pop_front();
    }
    spaceAvailable.notify_all();
    return true;
}

void PdfRenderChannel::requestStop()
{
    // Outlives the lock below, so the rasters are released without holding up the producers.
    std::deque<RenderedPdfPage> dropped;
    {
        const std::lock_guard lock(mutex);
        // Set under the mutex although atomic: otherwise a producer between its check and its
        // sleep could miss the wake-up.
        stopRequested = true;
        dropped.swap(pages);
    }
    spaceAvailable.notify_all();
}

}  // namespace Tessivo
