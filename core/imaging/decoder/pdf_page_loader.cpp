#include "core/imaging/decoder/pdf_page_loader.h"

#include "core/imaging/decoder/decoded_page_images.h"
#include "platform/pdf_render/pdf_render_document.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

namespace Tessivo {
namespace {

constexpr int kMinRenderDpi = 100;
constexpr int kMaxRenderDpi = 600;
constexpr double kMaxRenderSide = 10000.0;
constexpr double kDipPerInch = 96.0;
// What the render workers of one import may hold in rasters (pdfRenderWorkers): five
// workers for A4 pages at 300 dpi in grey, two in colour. With the queued pages and the
// page buffers, an import of A4 scans at 300 dpi then peaks near 170 MB.
constexpr std::int64_t kRenderMemoryBudgetBytes = std::int64_t(144) << 20;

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

// A claimed page that leaves the worker without reaching the queue is given up, so the
// pages after it are not kept waiting for their turn.
struct PageClaim {
    PdfRenderChannel& channel;
    int index;
    bool handedOver = false;
    ~PageClaim()
    {
        if (!handedOver) channel.skipPage(index);
    }
};

// The pixel size of every page, as the first worker to open the document measures it.
std::vector<QSize> planPages(const PdfRenderDocument& document, int dpi)
{
    std::vector<QSize> sizes(std::size_t(std::max(0, document.pageCount())));
    for (std::size_t index = 0; index < sizes.size(); ++index)
        sizes[index] = pdfDestinationSize(document.pageSize(int(index)),
                                          document.preferredZoom(int(index)), dpi);
    return sizes;
}

}  // namespace

int clampPdfRenderDpi(int dpi)
{
    return std::clamp(dpi, kMinRenderDpi, kMaxRenderDpi);
}

QSize pdfDestinationSize(QSizeF pageSizeDip, double preferredZoom, int dpi)
{
    const double width = pageSizeDip.width();
    const double height = pageSizeDip.height();
    if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0.5) || !(height > 0.5))
        return {};
    const double zoom =
        (std::isfinite(preferredZoom) && preferredZoom > 0.01) ? preferredZoom : 1.0;
    double w = std::max(0.01, width / zoom / kDipPerInch) * dpi;
    double h = std::max(0.01, height / zoom / kDipPerInch) * dpi;
    const double longer = std::max(w, h);
    if (longer > kMaxRenderSide) {
        w *= kMaxRenderSide / longer;
        h *= kMaxRenderSide / longer;
    }
    return {std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h)))};
}

int pdfRenderThreads()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int pdfRenderWorkers(int renderThreads, const std::vector<QSize>& plan, bool colour)
{
    const PdfRenderColour raster = colour ? PdfRenderColour::Colour : PdfRenderColour::Grey;
    int pages = 0;
    std::int64_t largest = 1;
    for (const QSize& size : plan) {
        if (size.isEmpty()) continue;
        ++pages;
        largest = std::max(largest, PdfRenderDocument::rasterBytes(size, raster));
    }
    const auto affordable = std::max<std::int64_t>(1, kRenderMemoryBudgetBytes / largest);
    return int(std::min<std::int64_t>({std::max(1, renderThreads), pages, affordable}));
}

void renderPdfPagesWorker(PdfRenderChannel& channel)
{
    struct FinishOnExit {
        PdfRenderChannel& channel;
        ~FinishOnExit() { channel.finish(); }
    } finishOnExit{channel};
    try {
        PdfRenderDocument document;
        if (!document.load(channel.path)) return;
        if (!channel.hasPlan() && !channel.publishPlan(planPages(document, channel.dpi))) return;
        const PdfRenderColour colour =
            channel.colour ? PdfRenderColour::Colour : PdfRenderColour::Grey;
        const QImage::Format format =
            channel.colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8;
        int index = 0;
        QSize size;
        while (channel.claimPage(index, size)) {
            PageClaim claim{channel, index};
            if (!document.renderPage(index, size, colour)) continue;
            // The page waits in the renderer's raster, not in a copy, until the queue
            // takes it: memory per waiting worker stays one raster.
            if (!channel.waitForTurn(index)) break;
            QImage image = channel.pageBuffers->image(size, format);
            if (image.isNull() || !document.copyRenderedPage(image)) continue;
            channel.pushPage(index, std::move(image));
            claim.handedOver = true;
        }
    } catch (...) {
        // Out of memory: the other workers go on with the pages left.
    }
}

int loadPdfPagesWith(const PdfWorkerStarter& startWorker, int renderThreads, const QString& path,
                     int dpi, const PageCallback& callback, bool* stopped, bool keepColour)
{
    if (!callback) return 0;
    PdfRenderChannel channel;
    channel.path = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    channel.dpi = clampPdfRenderDpi(dpi);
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

std::thread startPdfRenderWorker(PdfRenderChannel& channel)
{
    return std::thread(renderPdfPagesWorker, std::ref(channel));
}

int loadPdfPages(const QString& path, int dpi, const PageCallback& callback, bool* stopped,
                 bool keepColour)
{
    return loadPdfPagesWith(startPdfRenderWorker, pdfRenderThreads(), path, dpi, callback, stopped,
                            keepColour);
}

}  // namespace Tessivo
