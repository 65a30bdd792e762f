// The bounded, ordered hand-over between the PDF render workers (producers) and the
// importing thread (consumer) of one PDF import.
//
// Owned by loadPdfPages on its stack for the whole call; every worker holds a reference and
// is joined before the channel goes. Workers claim pages in document order and render them
// at the same time, each with its own document; pages enter the queue in document order
// only, and at most kMaxQueuedPages wait there, which caps the memory held while the
// caller is slow and lets rendering run ahead of it; beyond the queue, each worker may hold
// its finished page until the page's turn.
//
// Deadlock freedom: claims, queueing and takes all go in page order, and a worker holds one
// claimed page at a time, so the page every waiting worker waits for belongs to a worker
// that is rendering it or is itself next in line.
#pragma once

#include "core/imaging/qt/decoder/page_buffer_pool.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Tessivo {

struct RenderedPdfPage {
    QImage image;                // the page as the renderer returned it; null when rendering failed
    int pageIndex = 0;           // 0-based page number in the document
    int pageCount = 0;           // the document's page count
    int width = 0;               // pixel width asked of the renderer
    int height = 0;              // pixel height asked of the renderer
    bool overTimeLimit = false;  // rendering took longer than the channel's renderLimit
};

struct PdfRenderChannel {
    // One: every worker already holds its finished page until the page's turn, so further
    // queued pages only waited with their memory (two more A4 pages at 300 dpi, 17 MB).
    static constexpr std::size_t kMaxQueuedPages = 1;
    // How far ahead of the queue pages read from their image are read (waitForReadingRoom).
    static constexpr int kPagesReadAhead = 2;

    QString path;                                 // absolute, native separators
    std::atomic<bool> stopRequested{false};       // set by the consumer; the producers read it
    int dpi = 0;                                  // render resolution, 100..600
    std::chrono::milliseconds renderLimit{0};     // per page; 0: none
    bool colour = false;                          // render colour rasters, else grey ones
    std::shared_ptr<PageBufferPool> pageBuffers;  // where the workers' page images come from
    std::mutex mutex;                             // guards everything below, and the plan
    std::condition_variable spaceAvailable;       // producers wait here: their turn or room
    std::deque<RenderedPdfPage> pages;            // in page order, at most kMaxQueuedPages
    std::condition_variable pageReady;            // the consumer waits here: plan or page
    bool finished = false;                        // every producer has ended, whatever the reason

    // Producer, once the document is open: the pixel size of every page (an empty size
    // skips the page). The first plan counts; later calls keep it. False once stopped.
    bool publishPlan(std::vector<QSize> pageSizes);

    // Producer: true when a plan was published (a worker may skip measuring the pages).
    bool hasPlan();

    // Producer: claims the next page in page order and sets `index` and `size` from the
    // plan, passing over pages of no size. False when every page is claimed, no plan exists
    // or a stop was requested. Each claimed page must reach pushPage or skipPage.
    bool claimPage(int& index, QSize& size);

    // Producer: waits until every page before the claimed page `index` was queued or
    // skipped and the queue has room; pushPage then appends at once. False after a stop.
    bool waitForTurn(int index);

    // Producer, before reading the claimed page `index` from its image: waits until it is
    // fewer than kPagesReadAhead pages from its turn (every page before index -
    // kPagesReadAhead + 1 queued or skipped). Reading takes a fraction of the time a page
    // spends in preparation, so reading further ahead would only hold pages waiting.
    // False after a stop.
    bool waitForReadingRoom(int index);

    // Producer: waits for the turn of the claimed page `index` (as waitForTurn), appends it
    // with its raster (null: the consumer skips it) and wakes the consumer. False (the
    // raster dropped) after a stop. `overTimeLimit` marks a page that failed by taking
    // longer than renderLimit, which the consumer reports in its turn.
    bool pushPage(int index, QImage image, bool overTimeLimit = false);

    // Producer: gives up the claimed page `index` (it failed to render) without waiting.
    void skipPage(int index);

    // Consumer, before starting a further producer: counts it in. False when the
    // producers have already finished (no further one is needed).
    bool addProducer();

    // Producer, on every way out (also for one counted in that never started): the last
    // one sets `finished` and wakes the consumer.
    void finish();

    // Consumer: waits for the plan and returns it; empty when the producers finished
    // without one.
    std::vector<QSize> waitForPlan();

    // Consumer: waits for the front page and takes it, making room for the producers.
    // False when the producers have finished and nothing is left.
    bool takePage(RenderedPdfPage& page);

    // Consumer: asks the producers to stop, drops every queued page and wakes them.
    void requestStop();

private:
    bool waitForTurnLocked(std::unique_lock<std::mutex>& lock, int index);
    // Moves nextQueued_ past the pages already given up.
    void passSkippedPages();

    int producers_ = 1;  // the first producer is counted in from the start
    bool planned_ = false;
    std::vector<QSize> sizes_;
    std::vector<char> skipped_;
    int nextClaim_ = 0;
    int nextQueued_ = 0;  // every earlier page was queued or skipped
};

}  // namespace Tessivo
