/*
 * Draws the test page with positions and font sizes derived from the dpi, so the layout keeps its
 * proportions, apart from rounding, at each resolution.
 */
#include "app/intake/simulated_scan_page.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>

namespace Tessivo {

int simulatedScanDpi(int requestedDpi)
{
    // Requests of 0, 72 and 2400 give 300, 100 and 1200.
    return std::clamp(requestedDpi >= 1 ? requestedDpi : 300, 100, 1200);
}

QImage drawSimulatedScanPage(int dpi, int pageNumber, int pageCount)
{
    const int width = static_cast<int>(std::lround(dpi * 8.5));
    const int height = static_cast<int>(std::lround(dpi * 11.0));
    QImage page(width, height, QImage::Format_Grayscale8);
    // Returned before the painter is set up, since QPainter cannot draw on a null image.
    if (page.isNull()) return page;
    page.fill(245);

    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QColor(30, 30, 30));

    painter.setFont(QFont(QStringLiteral("Arial"), dpi / 14, 700));
    painter.drawText(dpi, dpi, QStringLiteral("ACME LOGISTICS & FREIGHT ENTERPRISE"));

    painter.setFont(QFont(QStringLiteral("Arial"), dpi / 24, 400));
    painter.drawText(
        dpi, dpi + dpi / 3,
        QStringLiteral("Direct TWAIN Batch Ingestion \u2022 Page %1 of %2 \u2022 %3 DPI")
            .arg(pageNumber)
            .arg(pageCount)
            .arg(dpi));

    painter.setFont(QFont(QStringLiteral("Courier New"), dpi / 28, 400));
    for (int k = 0; k < 24; ++k) {
        // Concatenated: "%1000" would read as the placeholder %10.
        const QString row =
            QStringLiteral("Item #") + QString::number(pageNumber) + QStringLiteral("000") +
            QString::number(k + 1) + QStringLiteral(" | BOL-49827-X | QTY: ") +
            QString::number(3 * (k + 1)) + QStringLiteral(" | UNIT: $124.50 | STATUS: VERIFIED");
        // Multiplying before dividing keeps rounding errors from adding up: at 300 dpi the first
        // row sits at 600 and the last, k = 23, at 600 + 6900 / 7 = 1585.
        painter.drawText(dpi, 2 * dpi + (dpi * k) / 7, row);
    }

    // At 300 dpi the band starts at 3300 - 600 = 2700; the translucent black turns paper gray 245
    // into about 207.
    painter.fillRect(0, height - 2 * dpi, width, 2 * dpi, QColor(0, 0, 0, 40));
    painter.end();
    return page;
}

}  // namespace Tessivo
