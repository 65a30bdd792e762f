// tessivo-scanner-lister: lists the scan sources for the desktop program's scanner
// controller in a process of its own, which the controller may leave behind.
// Usage: tessivo-scanner-lister PARENT-WINDOW BRIDGE-PROGRAM
// Prints the listing (scanner_source_listing.h) on standard output; exit status 0 when it
// was printed whole, 1 otherwise, 2 for wrong arguments.

#include <QCoreApplication>
#include <QString>

#include <cstdio>

#include "app/intake/scanner_source_listing.h"
#include "app/intake/twain_controller.h"

int main(int argc, char** argv)
{
    // The bridge listing runs a QProcess.
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: tessivo-scanner-lister PARENT-WINDOW BRIDGE-PROGRAM\n", stderr);
        return 2;
    }
    bool numeric = false;
    const WId parentWindow = static_cast<WId>(QByteArray(argv[1]).toULongLong(&numeric));
    if (!numeric) {
        std::fputs("tessivo-scanner-lister: PARENT-WINDOW is not a number\n", stderr);
        return 2;
    }
    const QByteArray listing = Tessivo::encodeScannerSourceListing(
        Tessivo::TwainController::listSources(parentWindow, QString::fromLocal8Bit(argv[2])));
    const bool written =
        std::fwrite(listing.constData(), 1, static_cast<std::size_t>(listing.size()), stdout) ==
        static_cast<std::size_t>(listing.size());
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
