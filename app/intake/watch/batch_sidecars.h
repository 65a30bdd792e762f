// The JSON and CSV sidecars of one file of a watch-folder job: the structured document
// fields of its recognised page texts, beside the file's PDF or TIFF and named by the same
// rule (batch_output_path.h).
//
// Builds on extract_document_fields and the sidecar writers of core/analysis, with the
// analysis options of the command line's sidecars. Job thread.
#pragma once

#include "app/intake/watch/batch_queue_item.h"

#include <QDir>
#include <QString>

#include <string>
#include <vector>

namespace Tessivo {

// `pageTexts`: UTF-8, one per kept page in page order. `structuredData`: 1 JSON, 2 CSV, 3
// both; anything else writes nothing. The source named inside is the intake file's name
// with its extension. Each file is written to a temporary file and renamed into place after
// the outputs' replacement rule (core/writers/qt/output_file_qt.h), so no half-written
// sidecar is ever seen and none is written through a link. False when one could not be
// written: `error` names it and the reason, and a sidecar this call wrote before is removed
// again. True when nothing was asked.
bool writeBatchSidecars(const std::vector<std::string>& pageTexts, int structuredData,
                        const QDir& outDir, const QString& baseName, const BatchQueueItem& item,
                        QString& error);

}  // namespace Tessivo
