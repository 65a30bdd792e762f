// Refuses a run whose side files would overwrite an input, the output or each other, name
// something other than a regular file, or name a file the user may not replace: the
// --ocr-dump file replaces its target when the run ends, the JSON and CSV sidecars after the
// documents, so a clash destroys data that the run cannot give back, and a FIFO would block
// the run for ever.
//
// Builds on comparablePath and the collected inputs. Called by the run driver after the
// option values are checked and before the dump file is opened. Main thread.
#pragma once

#include "cli/run/cli_run_settings.h"
#include "cli/run/cli_stop.h"
#include "cli/run/input_collection.h"

#include <QString>

namespace Tessivo {

// Compares the dump, JSON and CSV paths of `settings` (those not empty, in that order)
// with the inputs, with `outputPath` (the trimmed --output) and with each other. The
// first clash stops the run with exit 2 and one of
//   "[ERROR] --ocr-dump '<path>' is not a regular file; choose a separate file.\n"
//   "[ERROR] --export-csv '<path>' cannot be replaced: the file is read-only; choose another
//    file.\n" (any reason of output_replacement_refusal, core/writers/output_file.h)
//   "[ERROR] --ocr-dump '<path>' is an input file; choose a separate file.\n"
//   "[ERROR] --export-json '<path>' is the --output path; choose a separate file.\n"
//   "[ERROR] --ocr-dump and --export-csv name the same file '<path>'; choose separate files.\n"
// (paths as typed, trimmed); a hard link of a file counts as that file. Documents of a
// folder output are named only after the pages are read, so only the --output path itself
// is compared.
bool checkOutputClashes(const CliRunSettings& settings, const QString& outputPath,
                        const CliInputFiles& inputs, CliStop& stop);

}  // namespace Tessivo
