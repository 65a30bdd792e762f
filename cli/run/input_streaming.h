// The streaming loop of a tessivo-cli run: every input file decoded page by page into the
// page stream, with the run's stop rule and the file-level console lines.
//
// Builds on the document decoder and the page stream. Called once by the run driver;
// main thread.
#pragma once

#include "cli/run/cli_run_state.h"
#include "cli/run/pages/page_stream.h"
#include "core/imaging/qt/decoder/loaded_page.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Tessivo {

// The pages one file handed over: its page count as the decoder reports it and the
// 0-based indexes of the pages that arrived.
struct FileArrivals {
    int pageCount = 0;
    QList<int> delivered;
};

// "[WARN] Could not decode page(s) 2, 5-7 of 9 in '<path>'; they are missing from the
// output.\n" for the pages of the count that never arrived (1-based, runs joined), or
// empty when none is missing.
QString lostPagesWarning(const QString& path, const FileArrivals& arrivals);

// "[ERROR] Page <n> of '<path>' is <w> x <h> pixels, above the limit of 100 megapixels a
// page; scan it at a lower resolution.\n" for a page the decoder refused (n 1-based).
QString oversizedPageError(const QString& path, const RefusedPage& page);

// Streams `files` in order at the default `dpi` (colour kept with `keepColour`) and
// commits every page. Stops before the next file once the run must stop. A file that
// gives no page ends the run: "[ERROR] Failed to decode document file: <path>". A file
// that lost pages on the way gets lostPagesWarning and the run goes on. A page above the
// decoder's pixel budget ends the run after its file: oversizedPageError for each such
// page of the file. Every page is
// committed before this returns, and before any file-level line is printed, so the
// console reads as if the pages went one at a time.
void streamInputFiles(const QStringList& files, int dpi, bool keepColour, CliPageStream& stream,
                      CliRunState& state);

}  // namespace Tessivo
