// The sheets the page-road tests give every program and every edit: a noisy blank sheet, a
// letter with specks, one scanned at a slant and one fed turned, at 200 dpi.
#pragma once

#include "tests/support/scans/degraded_scan.h"
#include "tests/support/scans/scan_sheet.h"

#include <QImage>
#include <QString>

#include <vector>

namespace TessivoTest {

inline ScanSheet letterSheet()
{
    return ScanSheet{.dpi = 200,
                     .heightInches = 4,
                     .lines = {QStringLiteral("Dear customer, your order has shipped"),
                               QStringLiteral("It will arrive within three working days")},
                     .pointSize = 14,
                     .symbol = QImage()};
}

// A sheet named after what it shows.
struct NamedPage {
    const char* name;
    QImage image;
};

inline QImage withDpi(QImage image, int dpi)
{
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

inline std::vector<NamedPage> roadSheets()
{
    DegradedSheet blank;
    blank.dpi = 200;
    blank.heightInches = 5;
    blank.paper = qRgb(242, 242, 238);
    blank.noise = 18;
    blank.seed = 202;

    ScanSheet specks = letterSheet();
    specks.speckles = 0.01;
    ScanSheet slanted = letterSheet();
    slanted.skewDegrees = 4.0;
    ScanSheet turned = letterSheet();
    turned.quarterTurns = 1;
    return {{"blank", withDpi(drawDegradedSheet(blank), 200)},
            {"specks", drawScanSheet(specks)},
            {"slanted", drawScanSheet(slanted)},
            {"turned", drawScanSheet(turned)}};
}

}  // namespace TessivoTest
