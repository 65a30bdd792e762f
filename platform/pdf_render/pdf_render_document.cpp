#include "platform/pdf_render/pdf_render_document.h"

#include "platform/pdf_render/pdf_page_image.h"

#include <QFile>

#include <Error.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <cmath>
#include <cstring>
#include <mutex>

namespace Tessivo {
namespace {

constexpr double kDipPerPoint = 96.0 / 72.0;

// Damaged files make poppler chatty on stderr; failures reach our callers as results.
void ignorePopplerMessage(ErrorCategory, Goffset, const char*)
{
}

// poppler's process-wide settings must exist before the first document opens.
void initialisePopplerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        globalParams = std::make_unique<GlobalParams>();
        setErrorCallback(ignorePopplerMessage);
    });
}

int bytesPerPixel(PdfRenderColour colour)
{
    return colour == PdfRenderColour::Grey ? 1 : 4;
}

// What poppler's interpreter asks between drawing operations: stop this page?
struct RenderBudget {
    std::chrono::milliseconds limit{0};
    const std::atomic<bool>* cancel = nullptr;
    std::chrono::steady_clock::time_point deadline;
    bool stopped = false;   // the last drawing was cut short
    bool timedOut = false;  // ... by the time limit

    void start()
    {
        stopped = false;
        timedOut = false;
        deadline = std::chrono::steady_clock::now() + limit;
    }

    static bool spent(void* data)
    {
        auto* budget = static_cast<RenderBudget*>(data);
        if (budget->cancel != nullptr && budget->cancel->load()) return budget->stopped = true;
        if (budget->limit.count() <= 0 || std::chrono::steady_clock::now() < budget->deadline)
            return false;
        budget->timedOut = true;
        return budget->stopped = true;
    }
};

}  // namespace

struct PdfRenderDocument::Data {
    std::unique_ptr<PDFDoc> document;
    // Kept between pages, so that its raster (and its font cache) serves every page instead
    // of fresh memory per page; made at the first page that is not read from its image.
    std::unique_ptr<SplashOutputDev> output;
    PdfRenderColour outputColour = PdfRenderColour::Grey;
    enum class Held { Nothing, Rendered, Image } held = Held::Nothing;
    PageImagePlacement placement;  // of the page held
    PdfRenderColour heldColour = PdfRenderColour::Grey;
    RenderBudget budget;

    // The page's 1-based number when `index` is in range, else 0.
    int pageNumber(int index) const
    {
        return document && index >= 0 && index < document->getNumPages() ? index + 1 : 0;
    }

    // Crop box in points as the page is shown.
    QSizeF shownSizePoints(int number) const
    {
        const double width = document->getPageCropWidth(number);
        const double height = document->getPageCropHeight(number);
        const int turn = document->getPageRotate(number);
        if (turn == 90 || turn == 270) return {height, width};
        return {width, height};
    }

    // Draws the page held into the renderer's raster; Nothing held when that fails.
    void render()
    {
        if (!output || outputColour != heldColour) {
            SplashColor paper = {255, 255, 255, 255};
            output = std::make_unique<SplashOutputDev>(
                heldColour == PdfRenderColour::Grey ? splashModeMono8 : splashModeXBGR8, 4, false,
                paper);
            output->setFontAntialias(true);
            output->setVectorAntialias(true);
            output->startDoc(document.get());
            outputColour = heldColour;
        }
        const QSize size = placement.size;
        budget.start();
        document->displayPageSlice(output.get(), placement.number, placement.xres, placement.yres,
                                   0, false, true, false, 0, 0, size.width(), size.height(),
                                   RenderBudget::spent, &budget);
        // A page cut short is drawn only in part: it fails as a whole.
        const SplashBitmap* bitmap = output->getBitmap();
        const bool drawn = !budget.stopped && bitmap != nullptr &&
                           bitmap->getWidth() == size.width() &&
                           bitmap->getHeight() == size.height();
        held = drawn ? Held::Rendered : Held::Nothing;
    }
};

PdfRenderDocument::PdfRenderDocument() : data_(std::make_unique<Data>())
{
}

PdfRenderDocument::~PdfRenderDocument() = default;

bool PdfRenderDocument::load(const QString& path)
{
    initialisePopplerOnce();
    data_->output.reset();
    data_->document.reset();
    data_->held = Data::Held::Nothing;
    auto document = std::make_unique<PDFDoc>(
        std::make_unique<GooString>(QFile::encodeName(path).toStdString()));
    // A file protected by a password does not open without one (errEncrypted).
    if (!document->isOk()) return false;
    data_->document = std::move(document);
    return true;
}

int PdfRenderDocument::pageCount() const
{
    return data_->document ? data_->document->getNumPages() : 0;
}

QSizeF PdfRenderDocument::pageSize(int index) const
{
    const int number = data_->pageNumber(index);
    if (number == 0) return {};
    return data_->shownSizePoints(number) * kDipPerPoint;
}

double PdfRenderDocument::preferredZoom(int) const
{
    return 1.0;
}

void PdfRenderDocument::setRenderLimits(std::chrono::milliseconds limit,
                                        const std::atomic<bool>* cancel)
{
    data_->budget.limit = limit;
    data_->budget.cancel = cancel;
}

bool PdfRenderDocument::renderTimedOut() const
{
    return data_->budget.timedOut;
}

bool PdfRenderDocument::renderPage(int index, QSize size, PdfRenderColour colour)
{
    data_->held = Data::Held::Nothing;
    data_->budget.timedOut = false;
    const int number = data_->pageNumber(index);
    if (number == 0 || size.isEmpty()) return false;
    const QSizeF points = data_->shownSizePoints(number);
    if (!(points.width() > 0.0) || !(points.height() > 0.0)) return false;
    // The resolution that maps the page onto the asked pixels; the slice then fixes the
    // raster to exactly that size whatever the renderer rounds the page to.
    const double xres = size.width() * 72.0 / points.width();
    const double yres = size.height() * 72.0 / points.height();
    if (!std::isfinite(xres) || !std::isfinite(yres)) return false;

    data_->placement = {number, xres, yres, size};
    data_->heldColour = colour;
    if (isPageImage(*data_->document, data_->placement)) {
        data_->held = Data::Held::Image;
        return true;
    }
    data_->render();
    return data_->held == Data::Held::Rendered;
}

bool PdfRenderDocument::heldPageIsImage() const
{
    return data_->held == Data::Held::Image;
}

bool PdfRenderDocument::copyRenderedPage(QImage& image)
{
    if (data_->held == Data::Held::Nothing) return false;
    const QImage::Format format = data_->heldColour == PdfRenderColour::Grey
                                      ? QImage::Format_Grayscale8
                                      : QImage::Format_RGB32;
    if (image.format() != format || image.size() != data_->placement.size) return false;
    if (data_->held == Data::Held::Image) {
        if (readPageImage(*data_->document, data_->placement, image)) return true;
        data_->render();
        if (data_->held == Data::Held::Nothing) return false;
    }
    // Splash's XBGR8 rows hold blue, green, red, 255: Qt's RGB32 in memory.
    const SplashBitmap* bitmap = data_->output->getBitmap();
    const std::size_t rowBytes =
        std::size_t(bitmap->getWidth()) * bytesPerPixel(data_->outputColour);
    const unsigned char* row = bitmap->getDataPtr();
    for (int y = 0; y < image.height(); ++y, row += bitmap->getRowSize())
        std::memcpy(image.scanLine(y), row, rowBytes);
    return true;
}

std::int64_t PdfRenderDocument::rasterBytes(QSize size, PdfRenderColour colour)
{
    // The raster, its alpha plane and, for a page that draws a scanned image, that image
    // scaled to the page (grey or RGB); measured on A4 scans at 300 dpi.
    const int perPixel = colour == PdfRenderColour::Grey ? 1 + 1 + 1 : 4 + 1 + 3;
    return std::int64_t(size.width()) * size.height() * perPixel;
}

}  // namespace Tessivo
