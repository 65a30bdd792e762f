// ScannerConfig: one scan request, filled by the scan dialog and handed to
// TwainController::startScan, which copies it into the deferred start.
#pragma once

namespace Tessivo {

struct ScannerConfig {
    // Requested resolution in dots per inch. Each acquisition path treats values below 1
    // and above its range in its own way (most count below 1 as 300 and clamp to
    // 100..1200; in-process TWAIN sends the value unchanged).
    int dpi = 300;
    int sourceMode = 0;         // 0 flatbed, 1 document feeder (one side), 2 feeder duplex
    bool color = false;         // true: 24-bit colour; false: 8-bit grayscale
    bool showNativeUi = false;  // let the driver show its own dialog
};

}  // namespace Tessivo
