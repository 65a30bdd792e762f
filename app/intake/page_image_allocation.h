// Qt refuses to decode images above its allocation limit (128 MB by default in Qt 6.4),
// which a 600 dpi colour Letter page already passes. Scanned pages are bounded by the
// system's own pixel limit instead, so the intake raises Qt's process-wide limit to 1 GiB,
// enough for 268435456 pixels at 32 bits, the same limit the document decoder sets.
#pragma once

namespace Tessivo {

// Raises the limit once per process; never lowers it. Any thread.
void allowScannedPageAllocations();

}  // namespace Tessivo
