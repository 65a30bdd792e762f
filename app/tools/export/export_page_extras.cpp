#include "app/tools/export/export_page_extras.h"

#include "app/shell/batch/page_batch.h"
#include "app/tools/export/burn_redactions.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/pipeline/qt/page_colour_plane.h"

#include <QBuffer>
#include <QFileInfo>

namespace Tessivo {

namespace {

// A stored scan stays as it came in while the page is turned, straightened and cropped:
// the page's rectangles need not cover on it what they cover on the page, and a redaction
// the page lost to a crop is on it still. A page redacted once exports its own grey
// original, which carries every redaction.
bool mayUseStoredScan(const BatchPage& page)
{
    return page.redactionRects.isEmpty() && !page.hasBeenRedacted && page.swapId != 0;
}

}  // namespace

ColourPlaneSource colourPlaneSourceOf(const UnifiedExportOptions& options, const BatchPage& page,
                                      const PageSwapStore& store)
{
    ColourPlaneSource source;
    if (!options.mrc || page.pageWidth <= 0 || page.pageHeight <= 0) return source;
    source.pageSize = QSize(page.pageWidth, page.pageHeight);
    if (mayUseStoredScan(page) && scanGeometryKnown(page) && !store.sessionFolder().isEmpty()) {
        source.scanPath = store.originalJpegPath(page.swapId);
        source.steps = page.scanGeometry;
    }
    source.original = page.original;
    source.redactions = page.redactionRects;
    return source;
}

std::vector<std::uint8_t> buildMrcColorPlane(const ColourPlaneSource& source)
{
    if (source.pageSize.isEmpty()) return {};
    if (!source.scanPath.isEmpty() && QFileInfo::exists(source.scanPath)) {
        std::vector<std::uint8_t> plane =
            pageColourPlane(QImage(source.scanPath), source.steps, source.pageSize);
        if (!plane.empty()) return plane;
    }
    QImage original = source.original;
    // Burnt again in case the original is of another size than the page.
    burnRedactions(original, source.redactions, source.pageSize);
    return pageColourPlane(original, {}, source.pageSize);
}

std::vector<std::uint8_t> buildMrcColorPlane(const UnifiedExportOptions& options,
                                             const BatchPage& page, const PageSwapStore& store)
{
    return buildMrcColorPlane(colourPlaneSourceOf(options, page, store));
}

bool provideOriginalAttachment(PageBatch& batch, int row, int pageNumber,
                               TessivoCore::Export::PdfEmbeddedAttachment& out)
{
    if (row < 0 || row >= batch.size()) return false;

    QByteArray bytes;
    const QList<QRect> redactions = batch.page(row).redactionRects;
    const QSize pageSize(batch.page(row).pageWidth, batch.page(row).pageHeight);
    if (mayUseStoredScan(batch.page(row)))
        bytes = batch.swapStore().originalJpegBytes(batch.page(row).swapId);
    if (bytes.isEmpty()) {
        if (!batch.ensureResident(row)) return false;
        QImage original = batch.page(row).original;
        if (!original.isNull()) {
            burnRedactions(original, redactions, pageSize);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (!original.save(&buffer, "JPEG", 90)) bytes.clear();
        }
    }
    if (bytes.isEmpty()) return false;

    const BatchPage& page = batch.page(row);
    const QString number = QStringLiteral("%1").arg(pageNumber, 3, 10, QLatin1Char('0'));
    const QString source = page.sourceName.trimmed();
    out.fileName = QStringLiteral("page_%1_original.jpg").arg(number).toStdString();
    out.mimeType = "image/jpeg";
    out.relationship = "Source";
    out.description =
        (source.isEmpty() ? QStringLiteral("Unaltered original scan for page %1").arg(pageNumber)
                          : QStringLiteral("Unaltered original scan for page %1 (%2)")
                                .arg(pageNumber)
                                .arg(source))
            .toStdString();
    out.sha256Hex.clear();
    out.data.assign(bytes.cbegin(), bytes.cend());
    return true;
}

}  // namespace Tessivo
