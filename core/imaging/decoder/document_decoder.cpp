#include "core/imaging/decoder/document_decoder.h"

#include "core/imaging/decoder/decoded_page_images.h"
#include "core/imaging/decoder/frame_loader.h"
#include "core/imaging/decoder/jpeg_density.h"
#include "core/imaging/decoder/page_resolution.h"
#include "core/imaging/decoder/pdf_page_loader.h"
#include "core/imaging/decoder/stated_density.h"
#include "platform/image_decode/image_file_checks.h"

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

PageResolution imageResolution(const QString& path, const QString& suffix, const QImage& image,
                               int defaultDpi)
{
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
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

}  // namespace

bool isSupportedDocumentFile(const QString& path)
{
    static const QStringList suffixes{"png", "jpg", "jpeg", "tif", "tiff", "bmp", "pdf"};
    return suffixes.contains(lowerSuffix(path));
}

int loadDocumentPages(const QString& path, int defaultDpi, const PageCallback& callback,
                      bool* stopped, bool keepColour)
{
    bool localStop = false;
    bool* stop = stopped != nullptr ? stopped : &localStop;
    *stop = false;
    if (!callback) return 0;
    raiseImageAllocationLimitOnce();

    const QString suffix = lowerSuffix(path);
    if (suffix == QLatin1String("pdf"))
        return loadPdfPages(path, defaultDpi, callback, stop, keepColour);
    // The frame road reads TIFF content with libtiff and anything else with Qt's reader,
    // so each road is taken only where the other one would not read the file again: a
    // failing file costs one decode, not two.
    const bool tiffName = suffix == QLatin1String("tif") || suffix == QLatin1String("tiff");
    const bool tiffContent = startsLikeTiff(path);
    if (tiffName) {
        const int frames = loadWicFrames(path, callback, stop, keepColour);
        if (frames > 0 || *stop || !tiffContent) return frames;
    }
    if (!pngChunksFitFile(path)) return 0;

    LoadedPage page;
    {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull())
            return !tiffName && tiffContent ? loadWicFrames(path, callback, stop, keepColour) : 0;
        const PageResolution resolution = imageResolution(path, suffix, image, defaultDpi);
        if (!fillPageImages(image, keepColour, page)) return 0;
        page.dpi = resolution.dpi;
        page.dpiY = resolution.dpiY;
    }
    if (!callback(std::move(page), 0, 1)) *stop = true;
    return 1;
}

}  // namespace Tessivo
