/*
 * Draws its pages in a plain loop and hands each to the report, whose loss of the controller is
 * the only early end.
 */
#include "app/intake/scan_sources/virtual_scan_source.h"

#include "app/intake/scan_sources/scan_report.h"
#include "app/intake/simulated_scan_page.h"

namespace Tessivo {

QString VirtualScanSource::openingStatus(const QString& entry) const
{
    return QStringLiteral("Acquiring simulated scan (%1)...").arg(entry);
}

ScanOutcome VirtualScanSource::acquire(const ScanJob& job, ScanReport& report)
{
    // The flatbed entry gives one page even in mode 2.
    const int count = job.config.sourceMode == 0 || job.entry == kFlatbedEntry ? 1 : 2;
    // The page's own resolution is reported, also for a request outside 100..1200 dpi.
    const int dpi = simulatedScanDpi(job.config.dpi);
    for (int page = 1; page <= count; ++page) {
        const QImage image = drawSimulatedScanPage(dpi, page, count);
        // A page that couldn't be drawn is skipped; the final text takes its count from the report
        // and so leaves it out.
        if (image.isNull()) continue;
        if (!report.page(image, dpi, false)) return ScanOutcome::abandoned();
    }
    return ScanOutcome::completed(
        QStringLiteral("Scan complete. Ingested %1 page(s).").arg(report.pages()));
}

}  // namespace Tessivo
