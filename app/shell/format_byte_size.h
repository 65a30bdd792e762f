// File sizes as the desktop program shows them: in the export report, the quick save and
// the archive inspector. No state: any thread may call it.
#pragma once

#include <QString>

namespace Tessivo {

// "%1 B" below 1024 bytes (negative counts too), "%1 KB" with one decimal below 1048576,
// else "%1 MB" with two decimals; 1024 is the step.
QString formatByteSize(qint64 bytes);

}  // namespace Tessivo
