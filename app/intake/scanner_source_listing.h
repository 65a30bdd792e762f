// What one listing of the scan sources found, and its text form: the scanner controller
// (twain_controller.h) lists in a child process of its own (lister/), which prints the
// listing, so that a scanner service that takes seconds and cannot be cancelled (SANE)
// never holds the GUI thread or the program's exit.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace Tessivo {

struct ScannerSourceListing {
    QStringList sourceNames;  // in listing order
    QStringList nativeTwainSources;
    QHash<QString, QString> bridgeSources;  // entry -> source name as the bridge printed it
    QHash<QString, QString> wiaDevices;     // entry -> device ID

    // Appends `entry` to sourceNames and maps it to `target` in `kind`, unless `kind`
    // holds it already.
    void add(QHash<QString, QString>& kind, const QString& entry, const QString& target);
    // Appends a native TWAIN source, unless it is listed already.
    void addNativeTwain(const QString& entry);
};

// One line per entry in listing order, "<kind> <entry> <target>" with kind "twain",
// "bridge" or "wia" and both texts percent-encoded (any text survives, blanks and line
// breaks included).
QByteArray encodeScannerSourceListing(const ScannerSourceListing& listing);

// The listing `text` encodes; false, with `listing` unspecified, for a line that is not one
// of encodeScannerSourceListing's.
bool decodeScannerSourceListing(const QByteArray& text, ScannerSourceListing& listing);

}  // namespace Tessivo
