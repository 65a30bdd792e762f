// The task's side of the unified export's documents: the streaming writers run on the
// window's task thread and pull each page from the GUI thread (copyExportPage), recognise it
// there when its words are missing, and write each file beside its target first; the GUI
// thread puts it in place only while the run was not cancelled, so a cancel leaves no new
// file, and whatever stood at the path before stays.

#include "app/tools/export/export_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/page_ocr_road.h"
#include "app/shell/window_services.h"
#include "app/tools/export/export_page_extras.h"
#include "app/tools/export/export_run.h"
#include "core/recognition/qt/text_layer_words.h"
#include "core/writers/pdf_writer.h"
#include "core/writers/qt/output_file_qt.h"
#include "core/writers/qt/tiff_exporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace Tessivo {

using TessivoCore::Export::PdfEmbeddedAttachment;
using TessivoCore::Export::PdfExportOptions;
using TessivoCore::Export::PdfStreamedPage;
using TessivoCore::Export::PdfWriter;

namespace {

// A name beside `path` that no file has: the writer's output until it is put in place.
QString stagingPathFor(const QString& path)
{
    return QStringLiteral("%1.%2.part")
        .arg(path, QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// Moves `staged` over `target` in one step, after the outputs' replacement rule (what
// stands there is judged again: it may have changed while the file was written); false with
// `error` naming the target.
bool replaceWithStaged(const QString& staged, const QString& target, QString& error)
{
    error = outputReplacementRefusal(target);
    if (!error.isEmpty()) return false;
    std::error_code failure;
    std::filesystem::rename(std::filesystem::path(staged.toStdString()),
                            std::filesystem::path(target.toStdString()), failure);
    if (!failure) return true;
    error = QStringLiteral("cannot write '%1': %2")
                .arg(QDir::toNativeSeparators(target), QString::fromStdString(failure.message()));
    return false;
}

}  // namespace

void ExportFeature::writeExportDocuments(ExportRun& run) const
{
    for (const ExportFile& file : run.files) {
        QString error;
        if (writeExportFile(run, file, error)) {
            ++run.filesWritten;
            run.bytesWritten += QFileInfo(file.path).size();
        } else if (window.windowTask().cancelRequested()) {
            return;
        } else if (run.cause.isEmpty()) {
            run.cause = error;
        }
    }
    run.completed = true;
}

bool ExportFeature::writeExportFile(ExportRun& run, const ExportFile& file, QString& error) const
{
    // The writers keep the rule for the staged file only: the target is judged before any
    // page is written.
    error = outputReplacementRefusal(file.path);
    if (!error.isEmpty()) return false;
    const QString staged = stagingPathFor(file.path);
    const bool written = run.options.kind == 0 ? writePdfFile(run, file, staged, error)
                                               : writeTiffFile(run, file, staged, error);
    // The writers name the file they were given: the user's file is meant.
    error.replace(staged, QDir::toNativeSeparators(file.path));
    const bool placed = written && window.windowTask().fetch([&] {
        return goesOn(run) && replaceWithStaged(staged, file.path, error);
    });
    if (!placed) QFile::remove(staged);
    return placed;
}

// Page `index` of `file` from the GUI thread, its words recognised here when the page had
// none yet (the result is taken into the batch on the GUI thread); false when the page
// could not be had or the run was cancelled.
bool ExportFeature::fetchExportPage(ExportRun& run, const ExportFile& file, int index,
                                    ExportPageCopy& copy) const
{
    if (!window.windowTask().fetch([&] { return copyExportPage(run, file, index, copy); }))
        return false;
    takeColourPlane(copy);
    if (copy.ocr.needed()) {
        const OcrPageResult result = recognizePageJob(copy.ocr);
        if (!result.words.isEmpty()) copy.words = toTextLayerWords(result.words);
        window.windowTask().fetch([&] {
            window.pageOcr().apply(copy.ocr, result);
            return true;
        });
    }
    run.wordCount += static_cast<int>(copy.words.size());
    return true;
}

bool ExportFeature::writePdfFile(ExportRun& run, const ExportFile& file, const QString& path,
                                 QString& error) const
{
    const int count = static_cast<int>(file.rows.size());
    PdfExportOptions options = run.pdfOptions;
    if (!file.documentName.isEmpty() && options.title.empty())
        options.title = file.documentName.toStdString();
    if (run.options.pdfA3Originals) {
        options.attachmentCount = count;
        options.attachmentProvider = [*this, &file](int i, PdfEmbeddedAttachment& out) {
            return i >= 0 && i < file.rows.size() && window.windowTask().fetch([&] {
                return provideOriginalAttachment(window.pageBatch(), file.rows[i], i + 1, out);
            });
        };
    }
    std::string pdfError;
    const bool written = PdfWriter::write_streaming_1bit_pdf(
        path.toStdString(), count,
        [&](int i, PdfStreamedPage& page) {
            ExportPageCopy copy;
            if (!fetchExportPage(run, file, i, copy)) return false;
            page.storage = std::move(copy.plane);
            page.width = copy.width;
            page.height = copy.height;
            page.dpi = copy.dpi;
            page.threshold = 128;
            page.words = std::move(copy.words);
            page.rgb = std::move(copy.rgb);
            return true;
        },
        options, pdfError);
    error = QString::fromStdString(pdfError);
    return written;
}

bool ExportFeature::writeTiffFile(ExportRun& run, const ExportFile& file, const QString& path,
                                  QString& error) const
{
    return TiffExporter::writeStreamingMultiPage1BitTiff(
        path, static_cast<int>(file.rows.size()),
        [&](int i, TiffStreamedPage& page) {
            ExportPageCopy copy;
            if (!fetchExportPage(run, file, i, copy)) return false;
            page.storage = std::move(copy.plane);
            page.width = copy.width;
            page.height = copy.height;
            page.dpi = copy.dpi;
            return true;
        },
        error);
}

}  // namespace Tessivo
