// The pack manifest "icr_models.ini": what a completed model pack download installed, under
// which licences and with which digests. Written for people and tools that inspect the model
// folder; the program never reads it back.
#pragma once

#include "app/tools/model_pack/model_pack_file.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace Tessivo {

// The manifest's text (UTF-8, lines ended by one line feed) for the pack `packId` ("full" or
// "core") and recogniser `recognizerId`, staged at `stagedUtc`: sections [pack], [licenses]
// (the handwriting line only for "full") and [sha256] (every file of `files` that is kept,
// that is not converted, in table order).
QByteArray modelPackManifestText(const QString& packId, const QString& recognizerId,
                                 const QList<ModelPackFile>& files, const QDateTime& stagedUtc);

}  // namespace Tessivo
