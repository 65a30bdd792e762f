// The pages of the two virtual scan sources: a US Letter freight manifest drawn into an
// 8-bit grayscale image, so that the whole intake road can be tried without a scanner.
// Used by VirtualScanSource; needs a QGuiApplication (fonts).
#pragma once

#include <QImage>

namespace Tessivo {

// The resolution of a virtual page for a requested one: 300 for values below 1, then
// clamped to 100..1200 dots per inch.
int simulatedScanDpi(int requestedDpi);

// Page `pageNumber` (from 1) of `pageCount`, drawn at `dpi` (a value from
// simulatedScanDpi): dpi x 8.5 by dpi x 11 pixels, Format_Grayscale8, gray 245 paper
// with dark text and a shaded footer band. A null image when the image cannot be
// allocated.
QImage drawSimulatedScanPage(int dpi, int pageNumber, int pageCount);

}  // namespace Tessivo
