// The analysis options behind every JSON and CSV sidecar of document fields: the command
// line's, the watch-folder job's and the desktop summary's exports use this one record, so
// that the same pages give the same sidecar bytes whichever program wrote them.
#pragma once

#include "core/analysis/understanding/summary/summary_options.h"

namespace TessivoCore {

// 5 highlights, 6 key facts per category, English labels.
inline const SummaryOptions kSidecarSummaryOptions{5, 6, false, ""};

}  // namespace TessivoCore
