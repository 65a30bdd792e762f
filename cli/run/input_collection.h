// The document files of a tessivo-cli run: its input arguments (files and folders)
// expanded into an ordered file list, without the run's own earlier outputs.
//
// Builds on the decoder's suffix test (isSupportedDocumentFile) and comparablePath. Called
// by the run driver right after --output is known, before any other option value is
// checked. Main thread.
#pragma once

#include "cli/run/cli_stop.h"
#include "cli/run/comparable_path.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace Tessivo {

struct CliInputFiles {
    QStringList files;               // cleaned absolute paths, in run order; duplicates kept
    QSet<QString> pathSet;           // comparablePath of every listed file
    QSet<FileIdentity> identitySet;  // fileIdentity of every listed file
    QStringList warnings;            // "[WARN] ..." lines for files that could not be listed
};

// Expands `arguments` (as typed, in order) against the trimmed `outputPath`:
// - a folder contributes every supported, non-hidden file below it, sorted by path
//   without regard to letter case (then with it, for a stable order), other files passed
//   over silently. When the output looks like a folder (an existing folder, a path ending
//   in "/" or "\", or a last name without "."), files inside the output folder are passed
//   over, except that a folder that is itself the output folder keeps the files whose
//   base name, lower-cased, does not end in "_1bit" or "_1bit_<n>" (the run's own output
//   names). Otherwise only the output file itself is passed over. Folder links met in the
//   walk are not followed. Supported files and folders whose names are not UTF-8 cannot
//   be read; each gets a warning (nonUtf8NameWarnings).
// - a file is taken when its suffix is supported, whatever the output.
// Stops at the first bad argument: nothing there gives "[ERROR] Input path not found:
// <argument>\n", a FIFO, device or socket "[ERROR] Input is not a regular file:
// <argument>\n", an unsupported file "[ERROR] Unsupported input file type: <argument>\n"
// (all exit 2). Then a listed PDF above kMaxPdfFileBytes gives "[ERROR] Input file too
// large: <path> (<n> MB; a PDF input may have at most 1024 MB).\n" (exit 2), and an empty
// final list "[ERROR] No supported document files (.pdf, .tif, .png, .jpg, .bmp)
// found.\n" (exit 1).
bool collectInputs(const QStringList& arguments, const QString& outputPath, CliInputFiles& inputs,
                   CliStop& stop);

}  // namespace Tessivo
