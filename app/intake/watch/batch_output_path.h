// The names of a watch-folder job's outputs: "<base>_1bit<ext>", else "<base>_1bit_2<ext>",
// "_3" and so on. Every name handed out stays reserved for its intake file for the rest of
// the process run, so one intake file always gets the same names (a changed version
// replaces its earlier outputs) while two intake files never share one.
//
// Any thread; one process-wide lock.
#pragma once

#include "app/intake/watch/batch_queue_item.h"

#include <QDir>
#include <QString>

namespace Tessivo {

// The clean path in `dir` for the output of `item` with `extension` (dot included) and
// `baseName` (the intake file's complete base name, kept as it is, per-cent signs too).
// A candidate is taken when another intake file reserved it (names compared without
// regard to case) or, unless `item` reserved it, when a file of that name already exists:
// no run overwrites the outputs of an earlier run or of another program.
QString reserveBatchOutputPath(const QDir& dir, const QString& baseName, const QString& extension,
                               const BatchQueueItem& item);

}  // namespace Tessivo
