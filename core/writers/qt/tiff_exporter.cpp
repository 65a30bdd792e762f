#include "core/writers/qt/tiff_exporter.h"

#include <QDir>

#include <utility>

#include "core/writers/internal/tiff_writer.h"

namespace Tessivo {

bool TiffExporter::writeStreamingMultiPage1BitTiff(const QString& path, int pageCount,
                                                   const Provider& provider, QString& error)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || !provider) {
        error = trimmed.isEmpty() ? QStringLiteral("no output path given")
                                  : QStringLiteral("no page provider given");
        return false;
    }
    const std::string nativePath = QDir::toNativeSeparators(trimmed).toUtf8().toStdString();
    std::string coreError;
    const bool written = TessivoCore::Export::write_streaming_1bit_tiff(
        nativePath, pageCount,
        [&provider](int pageIndex, TessivoCore::Export::TiffStreamedPage& page) {
            return adaptStreamedPage(provider, pageIndex, page);
        },
        coreError);
    error = QString::fromStdString(coreError);
    return written;
}

bool TiffExporter::adaptStreamedPage(const Provider& provider, int pageIndex,
                                     TessivoCore::Export::TiffStreamedPage& page)
{
    TiffStreamedPage source;
    if (!provider(pageIndex, source)) return false;
    // Owned pixels stay in `storage` with `pixels` null, so that the core writer checks
    // that they cover the page before reading them; it also refuses a page without size.
    page.storage = std::move(source.storage);
    page.pixels = source.pixels;
    page.packed = std::move(source.packed);
    page.width = source.width;
    page.height = source.height;
    page.dpi = source.dpi >= 50 && source.dpi <= 2400 ? source.dpi : 300;
    page.threshold = 128;
    return true;
}

bool TiffExporter::writeMultiPage1BitTiff(const QString& path, const QList<TiffPageInput>& pages,
                                          QString& error)
{
    if (pages.isEmpty()) {
        error = QStringLiteral("no pages given");
        return false;
    }
    return writeStreamingMultiPage1BitTiff(
        path, int(pages.size()),
        [&pages](int pageIndex, TiffStreamedPage& page) {
            return provideListPage(pages, pageIndex, page);
        },
        error);
}

bool TiffExporter::provideListPage(const QList<TiffPageInput>& pages, int pageIndex,
                                   TiffStreamedPage& page)
{
    const TiffPageInput& input = pages[pageIndex];
    page.pixels = input.pixels;
    page.width = input.width;
    page.height = input.height;
    page.dpi = input.dpi;
    return true;
}

}  // namespace Tessivo
