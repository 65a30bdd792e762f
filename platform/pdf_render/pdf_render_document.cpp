#include "platform/pdf_render/pdf_render_document.h"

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

}  // namespace

struct PdfRenderDocument::Data {
    std::unique_ptr<PDFDoc> document;
    // Kept between pages, so that its raster (and its font cache) serves every page instead
    // of fresh memory per page.
    std::unique_ptr<SplashOutputDev> output;
    PdfRenderColour outputColour = PdfRenderColour::Grey;
    bool holdsPage = false;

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
    data_->holdsPage = false;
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

bool PdfRenderDocument::renderPage(int index, QSize size, PdfRenderColour colour)
{
    data_->holdsPage = false;
    const int number = data_->pageNumber(index);
    if (number == 0 || size.isEmpty()) return false;
    const QSizeF points = data_->shownSizePoints(number);
    if (!(points.width() > 0.0) || !(points.height() > 0.0)) return false;
    // The resolution that maps the page onto the asked pixels; the slice then fixes the
    // raster to exactly that size whatever the renderer rounds the page to.
    const double xres = size.width() * 72.0 / points.width();
    const double yres = size.height() * 72.0 / points.height();
    if (!std::isfinite(xres) || !std::isfinite(yres)) return false;

    if (!data_->output || data_->outputColour != colour) {
        SplashColor paper = {255, 255, 255, 255};
        data_->output = std::make_unique<SplashOutputDev>(
            colour == PdfRenderColour::Grey ? splashModeMono8 : splashModeXBGR8, 4, false, paper);
        data_->output->setFontAntialias(true);
        data_->output->setVectorAntialias(true);
        data_->output->startDoc(data_->document.get());
        data_->outputColour = colour;
    }
    data_->document->displayPageSlice(data_->output.get(), number, xres, yres, 0, false, true,
                                      false, 0, 0, size.width(), size.height());
    const SplashBitmap* bitmap = data_->output->getBitmap();
    data_->holdsPage = bitmap != nullptr && bitmap->getWidth() == size.width() &&
                       bitmap->getHeight() == size.height();
    return data_->holdsPage;
}

bool PdfRenderDocument::copyRenderedPage(QImage& image) const
{
    if (!data_->holdsPage) return false;
    const SplashBitmap* bitmap = data_->output->getBitmap();
    const QImage::Format format = data_->outputColour == PdfRenderColour::Grey
                                      ? QImage::Format_Grayscale8
                                      : QImage::Format_RGB32;
    if (image.format() != format || image.width() != bitmap->getWidth() ||
        image.height() != bitmap->getHeight())
        return false;
    // Splash's XBGR8 rows hold blue, green, red, 255: Qt's RGB32 in memory.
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
