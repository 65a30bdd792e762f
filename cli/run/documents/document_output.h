// The output step of a tessivo-cli run: its kept pages grouped into named documents,
// the choice between one output file and a folder of files, the refusals that protect
// the inputs, one export per document, then the structured-field sidecars.
//
// Builds on the grouping, the export and the sidecars. Called once by the run driver
// after the last page; main thread.
#pragma once

#include "cli/run/cli_run_settings.h"
#include "cli/run/input_collection.h"
#include "cli/run/pages/cli_swapped_page.h"
#include "core/imaging/qt/swap/page_swap_store.h"

#include <QString>

#include <vector>

namespace Tessivo {

struct DocumentOutputResult {
    // Non-zero when the step ended the run with an error of its own (the message is
    // printed; no document and no sidecar was written): 1 when the output folder cannot be
    // made, 2 when the output file's extension contradicts --format, the output file is an
    // input or the output rule refuses to replace it (core/writers/output_file.h).
    int stopExitCode = 0;
    bool allWritten = true;  // every document and every requested sidecar was written
    int documentCount = 0;
};

// Folder output (an existing folder, a path ending in "/" or "\", a last name without
// suffix, several documents, or --format both) writes each document as <folder>/<name>,
// never replacing an existing file; the folder is the output's own, or its parent when the
// output names a .pdf, .tif or .tiff file. Otherwise the one document goes to the output
// file itself, replacing an earlier file of that name (through a temporary file) that the
// output rule lets it replace (core/writers/output_file.h).
// `outputPath` is the trimmed --output. A failed document does not stop the others; it
// clears allWritten, and then no sidecar is written (refuseFieldSidecars). A failed
// sidecar does not stop the other one; it clears allWritten.
DocumentOutputResult writeRunDocuments(const std::vector<CliSwappedPage>& pages,
                                       const PageSwapStore& store, const CliRunSettings& settings,
                                       const QString& outputPath, const CliInputFiles& inputs);

}  // namespace Tessivo
