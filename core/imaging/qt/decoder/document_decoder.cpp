#include "core/imaging/qt/decoder/document_decoder.h"

#include "core/imaging/decoder/page_resolution.h"
#include "core/imaging/qt/decoder/decoded_page_images.h"
#include "core/imaging/qt/decoder/frame_loader.h"
#include "core/imaging/qt/decoder/jpeg_density.h"
#include "core/imaging/qt/decoder/pdf_page_loader.h"
#include "core/imaging/qt/decoder/stated_density.h"
#include "platform/image_decode/image_file_checks.h"
#include "platform/image_decode/jpeg_gray_page.h"

#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

#include <algorithm>
#include <mutex>

namespace Tessivo {
namespace {

constexpr int kImageAllocationLimitMb = 1024;

// Qt refuses images above 256 MB by default; a 600 dpi A3 colour scan needs more.
void raiseImageAllocationLimitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const int limit = QImageReader::allocationLimit();
        if (limit > 0 && limit < kImageAllocationLimitMb)
            QImageReader::setAllocationLimit(kImageAllocationLimitMb);
    });
}

QString lowerSuffix(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

bool isJpegName(const QString& suffix)
{
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

PageResolution imageResolution(const QString& path, const QString& suffix, const QImage& image,
                               int defaultDpi)
{
    if (isJpegName(suffix)) {
        const JpegDensity density = readJpegDensity(path);
        if (density.found) return {density.dpi, density.dpiY};
        return {startDpi(defaultDpi), 0};
    }
    int dpmX = image.dotsPerMeterX();
    int dpmY = image.dotsPerMeterY();
    // Qt fills in its default for files that state nothing; only the file can tell.
    const QImage fresh(1, 1, QImage::Format_Mono);
    if (dpmX == fresh.dotsPerMeterX() && dpmY == fresh.dotsPerMeterY() && !fileStatesDensity(path))
        dpmX = dpmY = 0;
    return qtImageResolution(defaultDpi, dpmX, dpmY, std::max(image.width(), image.height()));
}

// Notes 1: code given only the page image reads the resolution from the image (the
// operating system's OCR does); a TIFF page left at Qt's default of 72 dpi was read as a
// page of huge print and lost nearly every word. Leaves images that already agree alone.
void stampResolution(LoadedPage& page)
{
    if (page.dpi <= 0) return;
    const int dotsPerMeterX = qRound(page.dpi / 0.0254);
    const int dotsPerMeterY = qRound((page.dpiY > 0 ? page.dpiY : page.dpi) / 0.0254);
    for (QImage* image : {&page.image, &page.colorOriginal}) {
        if (image->isNull()) continue;
        if (image->dotsPerMeterX() != dotsPerMeterX) image->setDotsPerMeterX(dotsPerMeterX);
        if (image->dotsPerMeterY() != dotsPerMeterY) image->setDotsPerMeterY(dotsPerMeterY);
    }
}

// True, after telling `refused`, for a single image above the page budget.
bool refuseOversized(const QSize& size, const RefusedPageCallback& refused)
{
    if (!size.isValid() || qint64(size.width()) * size.height() <= kMaxPagePixels) return false;
    if (refused) refused({0, 1, size.width(), size.height()});
    return true;
}

}  // namespace

bool isSupportedDocumentFile(const QString& path)
{
    static const QStringList suffixes{"png", "jpg", "jpeg", "tif", "tiff", "bmp", "pdf"};
    return suffixes.contains(lowerSuffix(path));
}

bool isDecodableDocumentFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    if (lowerSuffix(path) != QLatin1String("pdf")) return true;
    return info.size() <= kMaxPdfFileBytes && startsLikePdf(path);
}

bool decodesToOnePage(const QString& path)
{
    const QString suffix = lowerSuffix(path);
    return suffix != QLatin1String("pdf") && suffix != QLatin1String("tif") &&
           suffix != QLatin1String("tiff") && !startsLikeTiff(path);
}

int loadDocumentPages(const QString& path, int defaultDpi, const PageCallback& callback,
                      bool* stopped, bool keepColour, const RefusedPageCallback& refused,
                      int maxRenderThreads)
{
    bool localStop = false;
    bool* stop = stopped != nullptr ? stopped : &localStop;
    *stop = false;
    if (!callback || !isDecodableDocumentFile(path)) return 0;
    raiseImageAllocationLimitOnce();
    const PageCallback deliver = [&callback](LoadedPage&& page, int pageIndex, int pageCount) {
        stampResolution(page);
        return callback(std::move(page), pageIndex, pageCount);
    };

    const QString suffix = lowerSuffix(path);
    if (suffix == QLatin1String("pdf"))
        return loadPdfPages(path, defaultDpi, deliver, stop, keepColour, maxRenderThreads, refused);
    // The frame road reads TIFF content with libtiff and anything else with Qt's reader,
    // so each road is taken only where the other one would not read the file again: a
    // failing file costs one decode, not two.
    const bool tiffName = suffix == QLatin1String("tif") || suffix == QLatin1String("tiff");
    const bool tiffContent = startsLikeTiff(path);
    if (tiffName) {
        bool anyRefused = false;
        const int frames =
            loadWicFrames(path, deliver, stop, keepColour, [&](const RefusedPage& page) {
                anyRefused = true;
                if (refused) refused(page);
            });
        if (frames > 0 || *stop || anyRefused || !tiffContent) return frames;
    }
    if (!pngChunksFitFile(path)) return 0;

    LoadedPage page;
    if (!keepColour && isJpegName(suffix)) {
        // Notes 2: the same grey page as through Qt's reader below, in a fifth of its time
        // and without the page in colour; a file it declines goes on to Qt's reader.
        page.image = readJpegGrayPage(path, kMaxPagePixels);
        if (!page.image.isNull()) {
            const PageResolution resolution = imageResolution(path, suffix, page.image, defaultDpi);
            page.dpi = resolution.dpi;
            page.dpiY = resolution.dpiY;
            if (!deliver(std::move(page), 0, 1)) *stop = true;
            return 1;
        }
    }
    {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        // The header tells most images' size; one that does not is measured once decoded.
        if (refuseOversized(reader.size(), refused)) return 0;
        const QImage image = reader.read();
        if (image.isNull())
            return !tiffName && tiffContent
                       ? loadWicFrames(path, deliver, stop, keepColour, refused)
                       : 0;
        if (refuseOversized(image.size(), refused)) return 0;
        const PageResolution resolution = imageResolution(path, suffix, image, defaultDpi);
        if (!fillPageImages(image, keepColour, page)) return 0;
        page.dpi = resolution.dpi;
        page.dpiY = resolution.dpiY;
    }
    if (!deliver(std::move(page), 0, 1)) *stop = true;
    return 1;
}

}  // namespace Tessivo
