// Whether a document file has all of itself: the watch folder's last readiness test, for
// files that a writer fills in more than one session, closing them in between, and every
// program's test for a file cut short, which it names instead of taking it as whole. A file
// cut short often still decodes, only with fewer pages (a TIFF whose last directories are
// missing) or a grey bottom (a JPEG without its end), so the decoder cannot be asked.
//
// Judged by content, not by name: a TIFF (classic or BigTIFF) whose directory chain and
// strips or tiles all lie inside the file, a PNG ending in its IEND chunk, a JPEG with its
// end-of-image marker near the end, a PDF with "%%EOF" near the end, a BMP at least as
// long as its header says. Any other content counts as complete: the decoder judges it.
//
// Used by the watch folder's pass and jobs, the command line's input loop and the desktop's
// import; no state, any thread.
#pragma once

#include <QString>

namespace Tessivo {

// False when the file at `path` is one of the formats above and ends before its own
// structure says it does. True for a file that cannot be read (the decoder reports it).
bool intakeFileLooksComplete(const QString& path);

}  // namespace Tessivo
