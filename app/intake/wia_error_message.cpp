/*
 * Turns a WIA result code into a sentence that names the scanner and a remedy where there is one.
 * Known codes return from inside the switch; the others leave it for the general message at the
 * end.
 */
#include "app/intake/wia_error_message.h"

namespace Tessivo {

using namespace TessivoCore::Wia;

QString wiaErrorMessage(HResult result, const QString& scanner, bool feederMode)
{
    switch (result) {
        case WIA_ERROR_PAPER_JAM:
            return QStringLiteral("Paper jam detected on '%1'. Clear the jam and try again.")
                .arg(scanner);
        case WIA_ERROR_PAPER_EMPTY:
            // The same code needs two wordings, since advice about loading the feeder makes sense
            // only when the scan was to come from it.
            return feederMode ? QStringLiteral(
                                    "No paper detected in the Automatic Document Feeder (ADF) "
                                    "on '%1'. Load pages into the feeder or select 'Acquire "
                                    "Flatbed Single Page'.")
                                    .arg(scanner)
                              : QStringLiteral("Scanner '%1' reported paper empty.").arg(scanner);
        case WIA_ERROR_OFFLINE:
            return QStringLiteral(
                       "Scanner '%1' appears offline. Check power and USB/Wi-Fi connection.")
                .arg(scanner);
        case WIA_ERROR_BUSY:
            return QStringLiteral(
                       "Scanner '%1' is currently busy with another job. Wait a moment and retry.")
                .arg(scanner);
        case WIA_ERROR_WARMING_UP:
            return QStringLiteral("Scanner '%1' is warming up. Please try again in a few seconds.")
                .arg(scanner);
        case WIA_ERROR_COVER_OPEN:
            return QStringLiteral("Scanner '%1' cover is open. Close the cover and try again.")
                .arg(scanner);
        case WIA_S_NO_DEVICE_AVAILABLE:
            return QStringLiteral(
                       "Windows could not reach scanner '%1'. Make sure it is powered on and "
                       "connected.")
                .arg(scanner);
        default:
            break;
    }
    // Both arguments go into one arg call, so a scanner name that itself contains %2 is not filled
    // in. The cast to unsigned keeps a negative code at eight digits: -2147467259 gives 80004005.
    // Upper-casing covers the digits alone, leaving the name as it is.
    return QStringLiteral(
               "WIA scan failed on '%1' (HRESULT 0x%2). Try checking 'Show Native "
               "Scanner Driver UI' or switching between ADF and Flatbed.")
        .arg(scanner, QStringLiteral("%1")
                          .arg(static_cast<quint32>(result), 8, 16, QLatin1Char('0'))
                          .toUpper());
}

}  // namespace Tessivo
