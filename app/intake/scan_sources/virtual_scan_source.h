// The two virtual scan sources: a feeder and a flatbed that deliver drawn freight manifest
// pages (simulated_scan_page.h), so that the whole intake road can be tried without a
// scanner. They never fail and process no events.
#pragma once

#include <QLatin1StringView>

#include "app/intake/scan_sources/scan_source.h"

namespace Tessivo {

class VirtualScanSource : public ScanSource {
public:
    static constexpr QLatin1StringView kFeederEntry{"TWAIN Virtual Feeder (ADF Simulator)"};
    static constexpr QLatin1StringView kFlatbedEntry{"TWAIN Flatbed Scanner (Virtual)"};

    QString openingStatus(const QString& entry) const override;
    int startDelayMs() const override { return 250; }
    // Two pages from the feeder in a feeder mode, else one, at the page's own resolution.
    ScanOutcome acquire(const ScanJob& job, ScanReport& report) override;
};

}  // namespace Tessivo
