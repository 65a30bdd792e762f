#include "core/imaging/qt/decoder/pdf_page_loader.h"

#include "core/imaging/qt/decoder/decoded_page_images.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace Tessivo {
namespace {

constexpr int kMinRenderDpi = 100;
constexpr int kMaxRenderDpi = 600;

// The consumer's half of step "decode": the raster comes at the asked size, give or take
// a pixel of rounding; anything else is scaled to it.
bool pageFromRender(const RenderedPdfPage& rendered, int dpi, bool keepColour, LoadedPage& page)
{
    if (rendered.image.isNull()) return false;
    QImage image = flattenAlphaOnWhite(rendered.image);
    if (std::abs(image.width() - rendered.width) > 1 ||
        std::abs(image.height() - rendered.height) > 1)
        image = image.scaled(rendered.width, rendered.height, Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    if (!fillPageImages(image, keepColour, page)) return false;
    page.dpi = dpi;
    page.dpiY = 0;
    return true;
}

// Joins the workers on every way out of the consumer, also when the callback throws.
struct WorkerJoin {
    PdfRenderChannel& channel;
    std::vector<std::thread>& workers;
    ~WorkerJoin()
    {
        if (std::uncaught_exceptions() > 0) channel.requestStop();
        for (std::thread& worker : workers)
            if (worker.joinable()) worker.join();
    }
};

}  // namespace

int clampPdfRenderDpi(int dpi)
{
    return std::clamp(dpi, kMinRenderDpi, kMaxRenderDpi);
}

int loadPdfPagesWith(const PdfWorkerStarter& startWorker, int renderThreads, const QString& path,
                     int dpi, const PageCallback& callback, bool* stopped, bool keepColour,
                     const RefusedPageCallback& refused, std::chrono::milliseconds renderLimit)
{
    if (!callback) return 0;
    PdfRenderChannel channel;
    channel.path = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    channel.dpi = clampPdfRenderDpi(dpi);
    channel.renderLimit = renderLimit;
    channel.colour = keepColour;
    // Room for the pages the consumer releases while the queue refills.
    channel.pageBuffers = PageBufferPool::create(PdfRenderChannel::kMaxQueuedPages);

    std::vector<std::thread> workers;
    try {
        workers.reserve(std::size_t(std::max(1, renderThreads)));
        workers.push_back(startWorker(channel));
    } catch (...) {
        return 0;  // no thread to render on (an exhausted system)
    }
    if (!workers.front().joinable()) return 0;
    const WorkerJoin join{channel, workers};

    const int helpers = pdfRenderWorkers(renderThreads, channel.waitForPlan(), keepColour) - 1;
    for (int k = 0; k < helpers && channel.addProducer(); ++k) {
        try {
            workers.push_back(startWorker(channel));
            if (workers.back().joinable()) continue;
        } catch (...) {
        }
        channel.finish();  // counted in, never started
        break;
    }

    int delivered = 0;
    RenderedPdfPage rendered;
    while (channel.takePage(rendered)) {
        if (rendered.overTimeLimit) {
            // Notes 1: a page this slow is a drawing of hundreds of thousands of strokes,
            // and the rest of such a file is likely as slow; reading on would hold up the
            // caller's queue for as many time limits as there are pages.
            if (refused)
                refused({rendered.pageIndex, rendered.pageCount, rendered.width, rendered.height,
                         RefusedPage::Reason::renderTimeLimit, renderLimit});
            channel.requestStop();
            break;
        }
        LoadedPage page;
        const bool decoded = pageFromRender(rendered, channel.dpi, keepColour, page);
        const int pageIndex = rendered.pageIndex;
        const int pageCount = rendered.pageCount;
        rendered = {};
        if (!decoded) continue;
        ++delivered;
        if (!callback(std::move(page), pageIndex, pageCount)) {
            if (stopped != nullptr) *stopped = true;
            channel.requestStop();
            break;
        }
    }
    return delivered;
}

int loadPdfPages(const QString& path, int dpi, const PageCallback& callback, bool* stopped,
                 bool keepColour, int maxRenderThreads, const RefusedPageCallback& refused)
{
    return loadPdfPagesWith(startPdfRenderWorker,
                            maxRenderThreads > 0 ? maxRenderThreads : pdfRenderThreads(), path, dpi,
                            callback, stopped, keepColour, refused);
}

}  // namespace Tessivo
