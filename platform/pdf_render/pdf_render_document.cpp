#include "platform/pdf_render/pdf_render_document.h"

#include <poppler/qt6/poppler-qt6.h>

#include <cmath>
#include <mutex>

namespace Tessivo {
namespace {

constexpr double kDipPerPoint = 96.0 / 72.0;

// Damaged files make poppler chatty on stderr; failures reach our callers as results.
void ignorePopplerMessage(const QString&, const QVariant&)
{
}

void silencePopplerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction(ignorePopplerMessage, QVariant()); });
}

}  // namespace

struct PdfRenderDocument::Data {
    std::unique_ptr<Poppler::Document> document;
};

PdfRenderDocument::PdfRenderDocument() : data_(std::make_unique<Data>())
{
}

PdfRenderDocument::~PdfRenderDocument() = default;

bool PdfRenderDocument::load(const QString& path)
{
    silencePopplerOnce();
    data_->document.reset();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked()) return false;
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    data_->document = std::move(document);
    return true;
}

int PdfRenderDocument::pageCount() const
{
    return data_->document ? data_->document->numPages() : 0;
}

QSizeF PdfRenderDocument::pageSize(int index) const
{
    if (index < 0 || index >= pageCount()) return {};
    const std::unique_ptr<Poppler::Page> page = data_->document->page(index);
    if (!page) return {};
    return page->pageSizeF() * kDipPerPoint;
}

double PdfRenderDocument::preferredZoom(int) const
{
    return 1.0;
}

QImage PdfRenderDocument::render(int index, QSize size) const
{
    if (index < 0 || index >= pageCount() || size.isEmpty()) return {};
    const std::unique_ptr<Poppler::Page> page = data_->document->page(index);
    if (!page) return {};
    const QSizeF points = page->pageSizeF();
    if (!(points.width() > 0.0) || !(points.height() > 0.0)) return {};
    // The resolution that maps the page onto the asked pixels; the crop rectangle then
    // fixes the raster to exactly that size whatever poppler rounds the page to.
    const double xres = size.width() * 72.0 / points.width();
    const double yres = size.height() * 72.0 / points.height();
    if (!std::isfinite(xres) || !std::isfinite(yres)) return {};
    return page->renderToImage(xres, yres, 0, 0, size.width(), size.height());
}

}  // namespace Tessivo
