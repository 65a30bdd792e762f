// The one compiled-in table of everything the desktop program fetches on the user's
// request: the model pack files with their pinned addresses, digests and sizes, the release
// manifest and installer addresses of the update check, and the time-outs of both.
//
// Used by the model pack manager and the update check. GUI thread only (the test override
// is a plain global).
#pragma once

#include "app/tools/model_pack/model_pack_file.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace Tessivo {

// The files of one model pack download, in fetch order: the detector; the recogniser and
// its dictionary ("ppocrv4" takes the PP-OCRv4 rows, any other id the en-PP-OCRv5 rows);
// for `packId` exactly "full" the handwriting encoder, decoder and tokenizer. So 3 files for
// "core", 6 for "full".
QList<ModelPackFile> modelPackFiles(const QString& packId, const QString& recognizerId);

// Whether every file of that selection carries a pinned address and digest, so that a
// download can succeed at all; rows whose revision and digest are still unfilled cannot.
bool modelPackObtainable(const QString& packId, const QString& recognizerId);

// Milliseconds without received data after which a model download is given up.
int modelDownloadStallTimeoutMs();

// The release manifest ("/downloads/latest.json" of the download site).
QString updateManifestUrl();
// "/downloads/<setupFile>" of the download site; the caller has vetted the name.
QString updateInstallerUrl(const QString& setupFile);
// The site's start page at "#downloads".
QString updateDownloadPageUrl();
// Milliseconds without received data after which the update check is given up.
int updateCheckTimeoutMs();

// Lets tests point every address at a local server and serve files of their own.
struct DownloadTableOverride {
    QString base;  // replaces scheme, host and port of every address ("http://127.0.0.1:5000")
    // Model files by name: digest and size come from these bytes instead of the table.
    QHash<QString, QByteArray> modelFiles;
    int timeoutMs = 0;  // replaces both time-outs when above 0
};

// Installs `override` (an empty base removes it). Tests only.
void setDownloadTableOverride(const DownloadTableOverride& override);

}  // namespace Tessivo
