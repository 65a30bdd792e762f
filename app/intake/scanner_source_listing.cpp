/*
 * Collects scanner entries in the order they are found and converts them to and from the text that
 * a listing process prints. The encoder walks sourceNames and looks up each entry's kind and
 * target; the decoder replays the rows through the same add functions, so the order survives and
 * duplicates are dropped by the same rule.
 */
#include "app/intake/scanner_source_listing.h"

#include <QList>

namespace Tessivo {
namespace {

const QByteArray kTwain = QByteArrayLiteral("twain");
const QByteArray kBridge = QByteArrayLiteral("bridge");
const QByteArray kWia = QByteArrayLiteral("wia");

// Encoding leaves blanks and line breaks only as separators: entry "A 1" with target "x:1" of kind
// wia becomes "wia A%201 x%3A1". An empty target still leaves an empty third field.
QByteArray line(const QByteArray& kind, const QString& entry, const QString& target)
{
    return kind + ' ' + entry.toUtf8().toPercentEncoding() + ' ' +
           target.toUtf8().toPercentEncoding() + '\n';
}

QString text(const QByteArray& encoded)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
}

}  // namespace

void ScannerSourceListing::add(QHash<QString, QString>& kind, const QString& entry,
                               const QString& target)
{
    // Only the given kind is searched, and the first target stays.
    if (kind.contains(entry)) return;
    kind.insert(entry, target);
    sourceNames.append(entry);
}

void ScannerSourceListing::addNativeTwain(const QString& entry)
{
    if (nativeTwainSources.contains(entry)) return;
    nativeTwainSources.append(entry);
    sourceNames.append(entry);
}

QByteArray encodeScannerSourceListing(const ScannerSourceListing& listing)
{
    QByteArray out;
    for (const QString& entry : listing.sourceNames) {
        // A native TWAIN entry has no separate target, so it is written twice to fill the three
        // fields the decoder demands.
        if (listing.bridgeSources.contains(entry))
            out += line(kBridge, entry, listing.bridgeSources.value(entry));
        else if (listing.wiaDevices.contains(entry))
            out += line(kWia, entry, listing.wiaDevices.value(entry));
        else if (listing.nativeTwainSources.contains(entry))
            out += line(kTwain, entry, entry);
    }
    return out;
}

bool decodeScannerSourceListing(const QByteArray& encoded, ScannerSourceListing& listing)
{
    listing = {};
    for (const QByteArray& row : encoded.split('\n')) {
        // The final line break yields an empty last piece; for the same reason empty input decodes
        // to an empty listing and true.
        if (row.isEmpty()) continue;
        const QList<QByteArray> fields = row.split(' ');
        if (fields.size() != 3) return false;
        const QString entry = text(fields[1]);
        if (entry.isEmpty()) return false;
        if (fields[0] == kTwain)
            listing.addNativeTwain(entry);
        else if (fields[0] == kBridge)
            listing.add(listing.bridgeSources, entry, text(fields[2]));
        else if (fields[0] == kWia)
            listing.add(listing.wiaDevices, entry, text(fields[2]));
        else
            return false;
    }
    return true;
}

}  // namespace Tessivo
