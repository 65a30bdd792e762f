// In-process TWAIN: a data source manager loaded into the desktop program, its sources
// listed by product name and scanned by native transfer through the shared TWAIN session
// (platform/twain/twain_scan_session.h), each page turned into a QImage by dibToQImage.
//
// The manager is the library TESSIVO_TWAIN2_DSM names, else (only when that one does not
// load at all) the one TESSIVO_TWAIN1_DSM names (twain_manager_names.h); it is opened as
// the desktop program (kDesktopTwainVersion, TWAIN 2.4) and loaded anew for every listing
// and every scan. The wait for the first transfer turns the Qt event loop between passes
// and lasts 120 s, with or without the driver's dialog; tests may shorten it with
// TESSIVO_TWAIN_TEST_DEADLINE_MS.
#pragma once

#include "app/intake/scan_sources/scan_source.h"
#include "app/intake/scanner_source_listing.h"

namespace Tessivo {

class TwainScanSource : public ScanSource {
public:
    // Adds the product names of the manager's sources (trimmed, read as Latin-1). Adds
    // nothing when no manager loads or opens.
    static void list(ScannerSourceListing& listing, WId parentWindow);

    QString openingStatus(const QString& entry) const override;
    // Scans the first source whose trimmed product name is the entry. The requested dpi
    // goes to the source unchanged.
    ScanOutcome acquire(const ScanJob& job, ScanReport& report) override;
};

}  // namespace Tessivo
