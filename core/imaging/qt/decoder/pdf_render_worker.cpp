#include "core/imaging/qt/decoder/pdf_render_worker.h"

#include "platform/pdf_render/pdf_render_document.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Tessivo {
namespace {

constexpr double kMaxRenderSide = 10000.0;
constexpr double kDipPerInch = 96.0;
// What the render workers of one import may hold in rasters (pdfRenderWorkers): five
// workers for A4 pages at 300 dpi in grey, two in colour. With the queued pages and the
// page buffers, an import of A4 scans at 300 dpi then peaks near 170 MB.
constexpr std::int64_t kRenderMemoryBudgetBytes = std::int64_t(144) << 20;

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

void renderPdfPagesWorker(PdfRenderChannel& channel)
{
    struct FinishOnExit {
        PdfRenderChannel& channel;
        ~FinishOnExit() { channel.finish(); }
    } finishOnExit{channel};
    try {
        PdfRenderDocument document;
        if (!document.load(channel.path)) return;
        // A stop also cuts short the page being drawn: after a page over its time limit
        // the others may be as slow.
        document.setRenderLimits(channel.renderLimit, &channel.stopRequested);
        if (!channel.hasPlan() && !channel.publishPlan(planPages(document, channel.dpi))) return;
        const PdfRenderColour colour =
            channel.colour ? PdfRenderColour::Colour : PdfRenderColour::Grey;
        const QImage::Format format =
            channel.colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8;
        int index = 0;
        QSize size;
        const auto copyPage = [&](QImage& image) {
            image = channel.pageBuffers->image(size, format);
            return !image.isNull() && document.copyRenderedPage(image);
        };
        // A page over its time limit goes to the queue without a raster, so that the
        // consumer reports it in its turn.
        const auto queueTimedOut = [&](PageClaim& claim) {
            claim.handedOver =
                document.renderTimedOut() && channel.pushPage(claim.index, QImage(), true);
        };
        while (channel.claimPage(index, size)) {
            PageClaim claim{channel, index};
            if (!document.renderPage(index, size, colour)) {
                queueTimedOut(claim);
                continue;
            }
            // A rendered page waits in the renderer's raster, not in a copy, until the queue
            // takes it: memory per waiting worker stays one raster. A page read from its
            // image has no raster: it is read into its page buffer shortly before its turn,
            // so that workers read at the same time and no more pages wait than keep the
            // queue fed.
            QImage image;
            const bool readFirst = document.heldPageIsImage();
            if (readFirst && !channel.waitForReadingRoom(index)) break;
            if (readFirst && !copyPage(image)) {
                queueTimedOut(claim);  // an image that does not read is rendered instead
                continue;
            }
            if (!channel.waitForTurn(index)) break;
            if (!readFirst && !copyPage(image)) continue;
            channel.pushPage(index, std::move(image));
            claim.handedOver = true;
        }
    } catch (...) {
        // Out of memory: the other workers go on with the pages left.
    }
}

std::thread startPdfRenderWorker(PdfRenderChannel& channel)
{
    return std::thread(renderPdfPagesWorker, std::ref(channel));
}

}  // namespace Tessivo
