#include "app/tools/export/export_page_extras.h"

#include "app/shell/batch/page_batch.h"
#include "app/tools/export/burn_redactions.h"
#include "core/imaging/qt/swap/page_swap_store.h"

#include <QBuffer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessivo {

namespace {

// A stored original whose aspect ratio is this close to the page's shows the same page
// (scanner rounding, a little cropping); beyond it the page was turned or cut.
constexpr double kAspectTolerance = 0.05;

bool sameShape(QSize candidate, QSize page)
{
    const double a = static_cast<double>(page.width()) / std::max(page.height(), 1);
    const double b = static_cast<double>(candidate.width()) / std::max(candidate.height(), 1);
    return std::abs(b - a) / std::max(a, 0.01) <= kAspectTolerance;
}

// A stored scan stays as it came in while the page is turned, straightened and cropped:
// the page's rectangles need not cover on it what they cover on the page, and a redaction
// the page lost to a crop is on it still. A page redacted once exports its own grey
// original, which carries every redaction.
bool mayUseStoredScan(const BatchPage& page)
{
    return page.redactionRects.isEmpty() && !page.hasBeenRedacted && page.swapId != 0;
}

}  // namespace

std::vector<std::uint8_t> buildMrcColorPlane(const UnifiedExportOptions& options,
                                             const BatchPage& page, const PageSwapStore& store)
{
    if (!options.mrc || page.pageWidth <= 0 || page.pageHeight <= 0) return {};
    const QSize pageSize(page.pageWidth, page.pageHeight);

    QImage candidate;
    if (mayUseStoredScan(page) && !store.sessionFolder().isEmpty()) {
        const QString path = store.originalJpegPath(page.swapId);
        if (QFileInfo::exists(path)) candidate.load(path);
        if (!candidate.isNull() && candidate.size() != pageSize) {
            if (sameShape(candidate.size(), pageSize))
                candidate =
                    candidate.scaled(pageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            else
                candidate = QImage();
        }
    }
    if (candidate.isNull()) candidate = page.original;
    if (candidate.isNull()) return {};

    QImage rgb = candidate.convertToFormat(QImage::Format_RGB888);
    if (rgb.size() != pageSize)
        rgb = rgb.scaled(pageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB888);
    // Burnt again in case a scaled original blurred a box's edge.
    burnRedactions(rgb, page.redactionRects, pageSize);
    rgb = rgb.convertToFormat(QImage::Format_RGB888);

    const size_t rowBytes = static_cast<size_t>(page.pageWidth) * 3;
    std::vector<std::uint8_t> plane(rowBytes * page.pageHeight);
    for (int y = 0; y < page.pageHeight; ++y)
        std::memcpy(plane.data() + rowBytes * y, rgb.constScanLine(y), rowBytes);
    return plane;
}

bool provideOriginalAttachment(PageBatch& batch, int row, int pageNumber,
                               TessivoCore::Export::PdfEmbeddedAttachment& out)
{
    if (row < 0 || row >= batch.pages().size()) return false;

    QByteArray bytes;
    const QList<QRect> redactions = batch.pages()[row].redactionRects;
    const QSize pageSize(batch.pages()[row].pageWidth, batch.pages()[row].pageHeight);
    if (mayUseStoredScan(batch.pages()[row]))
        bytes = batch.swapStore().originalJpegBytes(batch.pages()[row].swapId);
    if (bytes.isEmpty()) {
        if (!batch.ensureResident(row)) return false;
        QImage original = batch.pages()[row].original;
        if (!original.isNull()) {
            burnRedactions(original, redactions, pageSize);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (!original.save(&buffer, "JPEG", 90)) bytes.clear();
        }
    }
    if (bytes.isEmpty()) return false;

    const BatchPage& page = batch.pages()[row];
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
