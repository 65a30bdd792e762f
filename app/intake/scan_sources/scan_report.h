// ScanReport: what a scan source (scan_source.h) tells the scanner controller while it
// scans: pages as they arrive and progress texts. The controller implements it for one
// acquisition; it counts the pages and the 1-bit ones for the outcome it reports.
// Every call is made on the GUI thread.
#pragma once

#include <QImage>
#include <QString>

class QObject;

namespace Tessivo {

class ScanReport {
public:
    virtual ~ScanReport() = default;

    // The controller still exists.
    virtual bool alive() const = 0;
    // The controller while it exists, else null: its destruction may end a wait.
    virtual QObject* owner() const = 0;
    // Emits pageScanned with the next page index (taken before the emission) and `dpi`;
    // `oneBit`: the page came as a 1-bit image. Returns alive() after the emission.
    virtual bool page(const QImage& image, int dpi, bool oneBit) = 0;
    // Emits scannerStatusChanged(text). Returns alive() after the emission.
    virtual bool status(const QString& text) = 0;
    // The pages delivered so far.
    virtual int pages() const = 0;
};

}  // namespace Tessivo
