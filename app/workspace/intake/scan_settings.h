// ScanSettings: the scanner choices the scan dialog keeps between runs, under the "scanner/"
// keys of the program settings. Used by the scan feature.
#pragma once

namespace Tessivo {

struct ScanSettings {
    int dpi = 300;            // "scanner/dpi", 100..1200
    int sourceMode = 2;       // "scanner/sourceMode": 0 flatbed, 1 feeder, 2 duplex
    bool color = false;       // "scanner/colorMode"
    bool skipDialog = false;  // "scanner/skipDialog"
};

// The stored choices: a resolution that is not a number reads as 300 and one out of range is
// clamped; a source mode other than 0 or 1 reads as duplex; absent keys read as the defaults.
ScanSettings storedScanSettings();

}  // namespace Tessivo
