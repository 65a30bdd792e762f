// Writes one output document of a tessivo-cli run: its pages read back one at a time from
// the run's swap store and streamed into the PDF writer, the G4 TIFF writer or both, under
// names that never replace an input or an earlier output of the run.
//
// Builds on the writers (PdfWriter, TiffExporter), the page swap store and
// comparablePath. Called by the document output step once per document; main thread.
#pragma once

#include "cli/run/pages/cli_swapped_page.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/writers/pdf_page_records.h"
#include "core/writers/tiff_exporter_records.h"

#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace Tessivo {

// What every document of a run shares.
struct DocumentExportContext {
    const std::vector<CliSwappedPage>& pages;
    const PageSwapStore& store;
    const QString& format;            // normalised --format
    const QSet<QString>& inputPaths;  // comparablePath of every input
    // comparablePath of every output name the run has taken; the only thing changed here.
    QSet<QString>& writtenOutputs;
};

// Writes the document made of `pageIndexes` (into context.pages): a PDF when the format is
// pdf, pdfa, both, mrc or pdf-mrc (PDF/A-2b unless pdf; mixed raster for mrc and pdf-mrc)
// and a G4 TIFF for tiff, tif or both. Each file goes to `explicitPath` when that is not
// empty and only one format is written, else to `basePath` + ".pdf" / ".tif", through
// uniqueExportPath. Prints "  [OK] ..." per file written and "[ERROR] Failed to write
// PDF: <path> (<cause>)" or "[ERROR] Failed to write G4 TIFF: <path> (<cause>)" per failure,
// the cause being the writer's (the other format is still tried). `title` becomes the PDF's title.
// True when every file was written.
bool exportSegmentFiles(DocumentExportContext& context, const QList<int>& pageIndexes,
                        const QString& basePath, const QString& explicitPath, const QString& title,
                        bool avoidExisting);

// The name to write `path` under: when the path is an input, "_1bit" is added to its base
// name; then "_2", "_3", ... while the name is an input, an earlier output of the run or,
// with `avoidExisting`, an existing file, folder or symbolic link (one leading nowhere too).
// A file name without base name becomes "Document". The name is added to `written` before
// anything is written, so a failed write keeps it reserved.
QString uniqueExportPath(const QString& path, const QSet<QString>& inputPaths,
                         QSet<QString>& written, bool avoidExisting);

// The writers' page providers for page `i` of a document, the 1-bit page packed as stored.
// False when it cannot be read back from the store. With `mrc`, the page's colour layers,
// when the store holds them, go to the writer as they were coded.
bool provideSegmentPdfPage(const DocumentExportContext& context, const QList<int>& pageIndexes,
                           bool mrc, int i, TessivoCore::Export::PdfStreamedPage& page);
bool provideSegmentTiffPage(const DocumentExportContext& context, const QList<int>& pageIndexes,
                            int i, TiffStreamedPage& page);

}  // namespace Tessivo
