// Scanned office sheets drawn in code, for the command line's end-to-end tests, its
// benchmark and the committed sample scans: ordinary English text in a serif face, with
// the faults of real scans (skew, a sheet fed turned, speckles, uneven lighting, the dark
// edge of the scanner bed) and, for separator sheets, a barcode from zint.
//
// Qt Gui (needs a QGuiApplication for the fonts). Deterministic: the same sheet gives the
// same pixels.
#pragma once

#include "tests/support/zint_symbol.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace TessivoTest {

struct ScanSheet {
    int dpi = 300;
    double widthInches = 8.27;  // A4
    double heightInches = 11.69;
    QStringList lines;          // text lines from the top margin down; none for a blank sheet
    double pointSize = 12.0;    // text size
    double skewDegrees = 0.0;   // positive when the lines descend to the right
    int quarterTurns = 0;       // the sheet fed turned clockwise by 90 degrees per turn
    double speckles = 0.0;      // share of paper pixels turned into dark specks, 0..0.01
    int shading = 0;            // paper darkening towards the right edge, 0..120
    double borderInches = 0.0;  // dark scanner-bed band along the left edge
    QImage symbol;              // drawn centred in the upper third (a separator barcode)
    unsigned seed = 1;
};

// The sheet as a Grayscale8 image with its DPI set.
QImage drawScanSheet(const ScanSheet& sheet);

// `count` lines of ordinary words, about 60 characters each, from a fixed vocabulary;
// the same seed gives the same lines.
QStringList sampleTextLines(unsigned seed, int count);

// The modules of a symbol (zint_symbol.h) as a Grayscale8 image with a light quiet zone of
// `quiet` modules: `module` pixels per module, and linear symbols `barHeight` pixels tall.
QImage symbolImage(const ModuleGrid& grid, int module, int barHeight, int quiet = 10);

}  // namespace TessivoTest
