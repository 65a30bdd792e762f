// The binariser of the copies a page is read from for redaction (redaction_readings.h), for
// a program whose pages run through the page pipeline: a copy is binarised as the page itself
// was, so that the command line, the watch folder and the desktop read the same copies.
//
// Builds on the page pipeline's options and its binarise and 1-bit steps
// (page_binarisation.h). Used by the command line's page preparation.
#pragma once

#include "core/imaging/binarisation/scanner.h"
#include "core/pipeline/qt/page_pipeline.h"
#include "core/pipeline/qt/redaction_readings.h"

namespace Tessivo {

// Binarises a Grayscale8 copy with `engine` at `dpi` and options.scan, cut at
// options.threshold's pick, not despeckled, packed at `dpi`. The options are
// copied; `engine` must outlive the binariser. On a copy the engine refuses: false with the
// engine's reason (binarise_page). Thread-safe as the engine is.
GrayBinariser redactionCopyBinariser(const PagePipelineOptions& options,
                                     TessivoCore::Pipeline::Scanner& engine, int dpi);

}  // namespace Tessivo
