// The "_cleaned" mark of the file names the exports propose. The batch's default base name
// already ends in "_Cleaned", so the mark is given once, whatever its letter case.
#pragma once

#include <QString>

namespace Tessivo {

// `baseName` followed by "_cleaned", unless it ends with "_cleaned" already (compared
// without regard to case): "Report" -> "Report_cleaned", "Report_Cleaned" unchanged.
QString cleanedBaseName(const QString& baseName);

}  // namespace Tessivo
