// The state one export shares between the GUI thread and the window's task, and the small
// helpers the export's files have in common. Used by the unified export (ExportFeature,
// export_feature*.cpp).
//
// Threads: the GUI thread fills the run before the task starts and reads it after it
// ended; in between each field is written by one side only, as its comment says, and the
// pool side's fields are read by the GUI thread only once the task has ended.
#pragma once

#include "app/shell/batch/batch_page.h"
#include "app/shell/page_ocr_job.h"
#include "app/tools/export/export_page_extras.h"
#include "app/tools/export/unified_export_options.h"
#include "core/writers/pdf_export_options.h"
#include "core/writers/pdf_text_word.h"

#include <QImage>
#include <QList>
#include <QProgressDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace Tessivo {

// One file of a document export: a PDF or TIFF of `rows`, or one split document.
struct ExportFile {
    QString path;
    QList<int> rows;       // batch rows, in page order
    QString documentName;  // split documents: the document's name, else empty
    int documentNumber = 0;
};

struct ExportRun {
    UnifiedExportOptions options;
    QList<int> rows;  // the exported batch rows, in export order
    TessivoCore::Export::PdfExportOptions pdfOptions;
    QString encodingLabel;
    QString archiveLabel;
    std::unique_ptr<QProgressDialog> progress{};

    // Document exports. GUI thread: pages handed over in all split documents.
    QList<ExportFile> files;
    int documentTotal = 0;
    int delivered = 0;
    // Pool thread: the outcome.
    bool completed = false;  // every file was tried; false when a cancel stopped the run
    int filesWritten = 0;
    qint64 bytesWritten = 0;
    QString cause;  // the writer's error for the first file that failed

    // Every kind: words in the text layer or transcript (pool thread for documents, else
    // GUI thread), page files saved and the transcript's blocks (GUI thread).
    int wordCount = 0;
    int saved = 0;
    QStringList blocks;
};

// What the writers need of one page, copied from the batch on the GUI thread so the pool
// thread never reads the batch.
struct ExportPageCopy {
    std::vector<std::uint8_t> plane;  // the 1-bit page, width x height bytes, 0 or 255
    int width = 0;
    int height = 0;
    int dpi = 300;
    QImage bitonalImage;  // PNG page files only
    std::vector<TessivoCore::Export::PdfTextWord> words;
    // Mixed-raster pages: what the colour plane is made from, and the plane, made from it on
    // the pool thread (takeColourPlane), or empty.
    ColourPlaneSource colour;
    std::vector<std::uint8_t> rgb;
    PageOcrJob ocr;  // needed: the words come from recognising it first
};

// Pool thread: `copy` makes its colour plane from its source, which it lets go.
void takeColourPlane(ExportPageCopy& copy);

// One page file to write, all of it copied from the batch.
struct PageFileJob {
    ExportPageCopy page;
    QString stem;  // the file's path without its suffix
    std::optional<TessivoCore::Export::PdfEmbeddedAttachment> original;  // PDF/A-3b only
};

// The writer options `options` asks for: encoding, archive level and document fields.
TessivoCore::Export::PdfExportOptions exportPdfOptions(const UnifiedExportOptions& options);

// True when `page` holds its whole 1-bit plane (pageWidth x pageHeight bytes).
bool holdsWholePlane(const BatchPage& page);

// The text layer of `page`: its OCR words when `runOcr` is set, else none.
std::vector<TessivoCore::Export::PdfTextWord> layerWords(const BatchPage& page, bool runOcr);

// The "Export Failed" box over `parent`; `cause`: the writer's error for the first file that
// failed, empty when none was given.
void reportExportFailure(QWidget* parent, const QString& text, const QString& cause);

// The run's themed progress dialog over `parent`, from 0 to `maximum` steps.
void openExportProgress(ExportRun& run, const QString& title, const QString& label, int maximum,
                        QWidget* parent);
// Shows `label` and `value` in the run's progress dialog without running events
// (showProgressQuietly).
void showExportProgress(ExportRun& run, const QString& label, int value);

}  // namespace Tessivo
