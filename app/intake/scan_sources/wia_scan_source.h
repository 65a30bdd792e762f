// WIA scanners, on the WIA layer over SANE (platform/wia): device listing, and the memory
// transfer that receives each page as a stream and decodes it as it arrives
// (wia_page_stream.h). A feeder scan downloads page by page, up to 500 calls, while each
// call brings exactly one page.
//
// Notes:
// (1) SANE has no scan dialog of its own. With the driver's dialog requested, the scan
//     says so in one status text and takes the memory road with the chosen settings.
// (2) The layer's devices always offer at least one transfer item and the transfer
//     interface, and a device ID needs no allocation: the failures for a missing item, a
//     missing transfer interface and an unallocatable ID have no cause here.
#pragma once

#include "app/intake/scan_sources/scan_source.h"
#include "app/intake/scanner_source_listing.h"

namespace Tessivo {

class WiaScanSource : public ScanSource {
public:
    // Adds "%1 [WIA]" with the device name ("Windows Scanner" when it has none) for every
    // scanner device with an ID. Adds nothing when the service is unavailable.
    static void list(ScannerSourceListing& listing);

    QString openingStatus(const QString& entry) const override;
    // Scans the device `job.target` (its ID) at the resolution clamped to 100..1200 dpi
    // (300 below 1; a device that refuses it gets 300).
    ScanOutcome acquire(const ScanJob& job, ScanReport& report) override;
};

}  // namespace Tessivo
