/*
 * Turns one intake file into its output documents. processFile wraps processWholeFile, which has
 * the decoder hand each page to processLoadedPage; a kept page's pixels go into the swap store
 * while pages_ holds its size, words and text. Once decoding has ended well, writeDocuments gives
 * the writers callbacks that load the pages back through loadStampedPage, so the PDF and the TIFF
 * come from the same stored pixels and the same stamp context. The members for the file in
 * progress are shared by all these steps, so a job must process its files one after another.
 */
#include "app/intake/watch/batch_job.h"

#include "app/intake/watch/batch_output_path.h"
#include "app/intake/watch/batch_sidecars.h"
#include "app/intake/watch/watch_folder_timers.h"
#include "core/imaging/bit_packing.h"
#include "core/imaging/qt/decoder/document_decoder.h"
#include "core/imaging/qt/decoder/intake_file_completeness.h"
#include "core/imaging/qt/decoder/refused_page_text.h"
#include "core/imaging/qt/stamp/stamp_renderer.h"
#include "core/imaging/qt/stamp/stamp_text.h"
#include "core/pipeline/qt/page_failure_text.h"
#include "core/pipeline/qt/page_pipeline.h"
#include "core/pipeline/qt/page_recognition.h"
#include "core/pipeline/scan_parameter_builder.h"
#include "core/recognition/qt/ocr_settings.h"
#include "core/recognition/qt/text_layer_words.h"
#include "core/writers/pdf_export_options.h"
#include "core/writers/pdf_writer.h"
#include "core/writers/qt/tiff_exporter.h"
#include "platform/file_lock/regular_file_pin.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <exception>
#include <utility>

namespace Tessivo {
namespace {

using TessivoCore::Export::PdfExportOptions;
using TessivoCore::Export::PdfStreamedPage;
using TessivoCore::Export::PdfWriter;

// The profile's settings as the page pipeline's options; recognition is asked per page.
PagePipelineOptions pipelineOptions(const WatchFolderSettings& settings, int defaultDpi)
{
    PagePipelineOptions options;
    options.clean.borders = settings.cleanBorders ? TessivoCore::Pipeline::BorderCleanup::Whiten
                                                  : TessivoCore::Pipeline::BorderCleanup::Keep;
    options.clean.punchHoles = settings.removePunchHoles;
    options.clean.bleedThrough = settings.suppressBleedThrough;
    options.clean.orient = settings.autoOrient;
    options.clean.deskew = settings.autoDeskew;
    options.scan = TessivoCore::Pipeline::scan_parameters_for(
        TessivoCore::Pipeline::document_style_from_index(settings.style),
        TessivoCore::Pipeline::StrokeWeight::Thin);
    options.defaultDpi = defaultDpi;
    // A watched folder's pages are always cut at their medium level.
    options.threshold = {TessivoCore::Pipeline::ThresholdLevel::Medium};
    options.despeckle = settings.despeckle;
    // A dropped page comes back with the fate Blank and never enters pages_, so from there on a
    // page's place in the outputs differs from its place in the intake file.
    options.dropBlank = settings.skipBlankPages;
    options.keepGray = true;  // the file's thumbnail
    return options;
}

// Starts from what loadOcrSettings returns and lets the watch profile overrule engine and mode,
// each held to 0 to 2: a profile value of 7 becomes 2. A negative dpiY becomes 0, while dpiX
// passes as given.
OcrSettings jobOcrSettings(const WatchFolderSettings& settings, int dpiX, int dpiY)
{
    OcrSettings ocr = loadOcrSettings();
    ocr.engine = std::clamp(settings.ocrEngine, 0, 2);
    ocr.icrMode = std::clamp(settings.icrMode, 0, 2);
    ocr.dpiX = dpiX;
    ocr.dpiY = std::max(dpiY, 0);
    return ocr;
}

// Format 0 asks for a PDF, 1 for a TIFF and 2 for both, so 2 passes this test and the one in
// writesTiff.
bool writesPdf(const WatchFolderSettings& settings)
{
    return settings.outputFormat == 0 || settings.outputFormat == 2;
}

bool writesTiff(const WatchFolderSettings& settings)
{
    return settings.outputFormat == 1 || settings.outputFormat == 2;
}

}  // namespace

// The settings are copied, so a profile edited while the job runs does not reach it, whereas the
// cancel flag is held by reference to see later changes. The pipeline options are derived once
// here for all pages.
BatchJob::BatchJob(const WatchFolderSettings& settings, int defaultDpi,
                   const std::atomic_bool& cancelRequested, std::function<void(int)> onThreshold)
    : settings_(settings),
      defaultDpi_(defaultDpi),
      decodeRetryMs_(watchFolderTimers().decodeRetryMs),
      cancelRequested_(cancelRequested),
      onThreshold_(std::move(onThreshold)),
      options_(pipelineOptions(settings, defaultDpi))
{
}

BatchJob::~BatchJob() = default;

// Exceptions end here, so one file that runs out of memory does not end the job. What was gathered
// for the file is dropped and the swap files are cleared, so the next file does not inherit its
// pages.
BatchFileResult BatchJob::processFile(BatchQueueItem& item)
{
    try {
        return processWholeFile(item);
    } catch (const std::exception& error) {
        pages_.clear();
        thumbnail_ = QImage();
        unreadPages_.clear();
        store_.clearSessionFiles();
        item.failed = true;
        // What throws here is the machine running short, not the page: it may go through later.
        const QString failed = pageInProgress_ > 0
                                   ? unpreparedPageText(pageInProgress_, item.path, error.what())
                                   : QStringLiteral("'%1' could not be processed: %2.")
                                         .arg(item.path, QString::fromUtf8(error.what()));
        BatchFileResult result;
        result.outcome = BatchFileOutcome::pageNotStored;
        result.failure =
            failed +
            QStringLiteral(" Free memory, then switch Watch off and on to process it again.");
        return result;
    }
}

// Works in three stages: decode and keep the pages, choose one outcome, then move the results out
// and empty the store. Documents are written only from the last branch of the outcome chain, so a
// file caught by an earlier branch leaves nothing in the output folder.
BatchFileResult BatchJob::processWholeFile(BatchQueueItem& item)
{
    QElapsedTimer fileTimer;
    fileTimer.start();
    pages_.clear();
    thumbnail_ = QImage();
    failure_.clear();
    storeFailure_.clear();
    path_ = item.path;
    unreadPages_.clear();
    pageInProgress_ = 0;
    bool stopped = false;
    // Whether every page the file declares arrived, in order: a file still being written
    // (or damaged) may decode only in part.
    int nextPage = 0;
    int declared = 0;
    bool gap = false;
    const PageCallback callback = [&](LoadedPage&& page, int index, int count) {
        // One page out of turn marks the whole pass. Indexes 0, 1 and 3 of a declared 4 leave
        // nextPage at 4, which looks finished by the count alone; only gap tells that index 2
        // never came.
        gap = gap || index != nextPage;
        nextPage = index + 1;
        declared = std::max(declared, count);
        // Above zero only while a page is being worked on. If processLoadedPage throws at index 2,
        // the value stays 3 and processFile can name page 3; an exception from a writer finds 0
        // and gets the sentence about the file as a whole.
        pageInProgress_ = index + 1;
        const bool more = processLoadedPage(std::move(page), index, item);
        pageInProgress_ = 0;
        return more;
    };
    QString refused;
    const RefusedPageCallback onRefused = [&](const RefusedPage& page) {
        // Only the first refused page is reported, however many follow.
        if (refused.isEmpty()) refused = refusedPageText(item.path, page);
    };
    const auto decode = [&] {
        // The tally starts afresh for each pass, or the retry would be judged by counts and
        // refusals left from the first attempt.
        nextPage = 0;
        declared = 0;
        gap = false;
        refused.clear();
        return loadDocumentPages(item.path, defaultDpi_, callback, &stopped, false, onRefused);
    };

    // The decoder goes by the path, which must name the regular file taken before and after.
    const std::string nativePath = QFile::encodeName(item.path).toStdString();
    // When the pin cannot be taken, decoding and the completeness check are both skipped and the
    // outcome is replaced.
    TessivoCore::RegularFilePin pin;
    const bool pinned = pin.open(nativePath);
    int decoded = 0;
    // The pass takes a file cut short only once it stopped changing: say so when written.
    const bool looksWhole = !pinned || intakeFileLooksComplete(item.path);
    if (pinned) {
        decoded = decode();
        // A second try is made only when nothing came and nothing explains why. A stop, a page
        // that could not be stored, a refused page or a cancel is already an answer, and decoding
        // again would not change it.
        if (decoded == 0 && !stopped && !item.failed && refused.isEmpty() && !cancelled()) {
            // A file can still be settling after its writer closed it (a copier that
            // reopens it, a network share catching up).
            QThread::msleep(static_cast<unsigned long>(decodeRetryMs_));
            decoded = decode();
        }
    }
    // Three declared pages with only indexes 0 and 1 delivered give nextPage 2 against 3, so the
    // file is not whole.
    const bool whole = !gap && nextPage >= declared;

    BatchFileResult result;
    // The first match wins, so the order decides what is reported. The path is checked first,
    // because the other findings may concern a different file once it was replaced. The named page
    // failures come before the test for nothing decoded, since a failure on the first page can
    // leave that count at zero too.
    if (!pinned || !pin.still_named_by(nativePath)) {
        result.outcome = BatchFileOutcome::replaced;
    } else if (!failure_.isEmpty()) {
        result.outcome = BatchFileOutcome::pageNotPrepared;
        result.failure = failure_;
    } else if (!refused.isEmpty()) {
        result.outcome = BatchFileOutcome::pageRefused;
        result.failure = refused;
    } else if (item.failed) {
        result.outcome = BatchFileOutcome::pageNotStored;
        result.failure = storeFailure_;
    } else if (decoded <= 0) {
        result.outcome = BatchFileOutcome::undecodable;
        result.failure = undecodableFileText(item.path);
    } else if (!stopped && !whole) {
        // A pass that was stopped is not judged incomplete, as its tally ends wherever the stop
        // came. A cancel that gets this far goes on to the branches below: noPageKept without
        // pages, else notWritten, because writeDocuments returns at once and leaves the error
        // empty.
        result.outcome = BatchFileOutcome::incomplete;
    } else if (pages_.empty()) {
        result.outcome = BatchFileOutcome::noPageKept;
    } else {
        result.outcome = writeDocuments(item, result.error) ? BatchFileOutcome::written
                                                            : BatchFileOutcome::notWritten;
    }
    if (result.outcome == BatchFileOutcome::written && !looksWhole) {
        result.warning = QStringLiteral(
                             "%1 was written as it was, but it looks cut short: its "
                             "end never arrived, so its outputs may lack pages or "
                             "parts of a page. Put the whole file in its place to "
                             "have it processed again.")
                             .arg(QFileInfo(item.path).fileName());
    }
    // The count must be read before pages_ is cleared, and the swap files may go only now, because
    // the writers read from them until writeDocuments returns.
    result.pageCount = int(pages_.size());
    result.unreadPages = std::exchange(unreadPages_, {});
    result.thumbnail = std::exchange(thumbnail_, QImage());
    pages_.clear();
    store_.clearSessionFiles();
    result.elapsedMs = double(fileTimer.nsecsElapsed()) / 1e6;
    return result;
}

// False asks the decoder to stop; true asks for the next page, also after a blank one. The page
// joins pages_ last, after its bits are in the store and its text was read, so the writers never
// meet an entry without stored pixels.
bool BatchJob::processLoadedPage(LoadedPage&& page, int pageIndex, BatchQueueItem& item)
{
    if (cancelled()) return false;
    PageResult result =
        preparePageOfFile(std::move(page), PageOfFile{item.path, pageIndex + 1}, options_, engine_);
    if (result.fate == PageFate::Failed) {
        failure_ = result.failure;
        return false;
    }
    // Reported ahead of the blank test, so that blank pages count here as well.
    onThreshold_(result.threshold);
    if (result.fate == PageFate::Blank) return true;
    // Only the first kept page finds the thumbnail null. The image is fitted into the box by its
    // tighter side: 1000 by 2900 pixels become 50 by 145.
    if (thumbnail_.isNull())
        thumbnail_ = result.gray.scaled(110, 145, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The grey pixels are not needed after the thumbnail; letting them go before packing lowers
    // the memory a page takes at its peak.
    result.gray = QImage();
    packPageResult(result);

    BatchSwappedPage kept;
    // The id comes from the store's running counter, not from the page's position. With page 2
    // blank, page 3 gets the id right after that of page 1 but keeps the number 3.
    kept.swapPage = ++store_.lastSwapId;
    if (!store_.saveBitonalState(kept.swapPage, result.packed)) {
        item.failed = true;
        storeFailure_ = QStringLiteral("Page %1 of '%2' could not be kept: swap write failed: %3.")
                            .arg(QString::number(pageIndex + 1), item.path, store_.writeError());
        return false;
    }
    kept.width = result.width;
    kept.height = result.height;
    kept.dpi = result.dpi;
    kept.number = pageIndex + 1;

    // With engine 0 and no sidecars asked, nothing is read at this point; the text layer is then
    // left to providePdfPage, which reads each page as it is written.
    const bool textLayerNow =
        writesPdf(settings_) && settings_.ocrTextLayer && settings_.ocrEngine != 0;
    if (textLayerNow || settings_.structuredData > 0) {
        PagePipelineOptions reading = options_;
        reading.ocr = jobOcrSettings(settings_, 0, 0);
        recognisePageResult(result, reading);
        // A page that could not be read does not fail the file. It is kept with empty words, which
        // makes providePdfPage try once more if a text layer is wanted.
        if (result.failureKind == PageFailure::Unread) unreadPages_.append(result.failure);
        if (result.ocr.ok) {
            if (!result.ocr.words.isEmpty()) kept.words = toTextLayerWords(result.ocr.words);
            kept.ocrText = result.ocr.text.toUtf8().toStdString();
        }
    }
    pages_.push_back(std::move(kept));
    return true;
}

// Goes in a fixed order: Bates numbers, date, PDF, TIFF, sidecars. The stamp context must be
// complete before the first writer starts, because the writers call back into it page by page. A
// cancel seen here or before the TIFF returns false and leaves error as it was.
bool BatchJob::writeDocuments(BatchQueueItem& item, QString& error)
{
    if (cancelled()) return false;
    const int pageCount = int(pages_.size());
    stampContext_ = BatchStampContext{&store_,         &pages_,   settings_.applyStamp,
                                      StampSettings(), pageCount, QDateTime()};
    if (settings_.applyStamp) {
        // A file that asks for Bates numbers is never written without them.
        if (!reserveBatesRange(pageCount, stampContext_.stamp, error)) return false;
    }
    stampContext_.when = QDateTime::currentDateTime();

    const QDir outDir(settings_.outputFolder);
    outDir.mkpath(QStringLiteral("."));
    // Everything before the last dot is kept: scan.v2.pdf gives scan.v2, and so scan.v2_1bit.pdf
    // as the first name tried.
    const QString baseName = QFileInfo(item.path).completeBaseName();
    bool ok = true;
    QString pdfPath;

    if (writesPdf(settings_)) {
        const QString path = reserveBatchOutputPath(outDir, baseName, QStringLiteral(".pdf"), item);
        PdfExportOptions options;
        options.encoding = PdfExportOptions::kEncodingGroup4;
        options.pdfA = true;
        options.title = baseName.toUtf8().toStdString();
        const PdfWriter::PageProvider provider = [this](int index, PdfStreamedPage& page) {
            return providePdfPage(index, page);
        };
        std::string pdfError;
        if (PdfWriter::write_streaming_1bit_pdf(path.toUtf8().toStdString(), pageCount, provider,
                                                options, pdfError)) {
            pdfPath = path;
            item.outputPath = path;
        } else {
            error = QString::fromStdString(pdfError);
            ok = false;
        }
    }

    // A file's outputs are written all or none: an output that fails takes those written
    // before it away again.
    QString tiffPath;
    // Both paths stay empty until their writer has succeeded, so only documents written by this
    // call are removed. The item's path is cleared with them, or it would name a file that is
    // gone.
    const auto dropDocuments = [&] {
        for (const QString& written : {pdfPath, tiffPath}) {
            if (!written.isEmpty()) QFile::remove(written);
        }
        item.outputPath.clear();
    };

    if (writesTiff(settings_)) {
        if (cancelled()) {
            dropDocuments();
            return false;
        }
        const QString path = reserveBatchOutputPath(outDir, baseName, QStringLiteral(".tif"), item);
        const TiffExporter::Provider provider = [this](int index, TiffStreamedPage& page) {
            return provideTiffPage(index, page);
        };
        QString tiffError;
        if (TiffExporter::writeStreamingMultiPage1BitTiff(path, pageCount, provider, tiffError)) {
            tiffPath = path;
            if (item.outputPath.isEmpty()) item.outputPath = path;
        } else {
            // If the PDF has failed already, its reason is the one that stays.
            if (ok) error = tiffError;
            ok = false;
            dropDocuments();
        }
    }

    if (ok && settings_.structuredData > 0 && !cancelled()) {
        std::vector<std::string> texts;
        texts.reserve(pages_.size());
        // A page without text adds an empty string, so that entry i still belongs to kept page i.
        for (const BatchSwappedPage& kept : pages_) texts.push_back(kept.ocrText);
        ok = writeBatchSidecars(texts, settings_.structuredData, outDir, baseName, item, error);
        if (!ok) dropDocuments();
    }
    return ok;
}

// The cancel flag is read for each page, which is how a cancel ends a long write midway: the
// provider returns false to the writer.
bool BatchJob::loadStampedPage(int index, TessivoCore::BitonalPage& packed,
                               std::vector<std::uint8_t>& bytes) const
{
    if (cancelled() || index < 0 || index >= int(pages_.size())) return false;
    const BatchSwappedPage& kept = pages_[std::size_t(index)];
    if (!store_.loadBitonalPage(kept.swapPage, packed)) return false;
    if (!stampContext_.applyStamp) return true;
    bytes = TessivoCore::unpack_bitonal_page(packed);
    packed = TessivoCore::BitonalPage();
    // The index counts kept pages. With startNumber 100 and only intake pages 1 and 3 kept, the
    // second one is stamped with number 101 as page 2 of 2.
    const QString text =
        expandStampText(stampContext_.stamp, stampContext_.stamp.startNumber + index, index + 1,
                        stampContext_.pageCount, stampContext_.when);
    stampBinaryPage(bytes, kept.width, kept.height, text, stampContext_.stamp, kept.dpi);
    return !bytes.empty();
}

// Fills the fields that the PDF and TIFF page records share by name. loadStampedPage has checked
// the index by the time pages_ is read here, so that call must stay first.
template <class StreamedPage>
bool BatchJob::loadWrittenPage(int index, StreamedPage& page) const
{
    if (!loadStampedPage(index, page.packed, page.storage)) return false;
    const BatchSwappedPage& kept = pages_[std::size_t(index)];
    page.width = kept.width;
    page.height = kept.height;
    page.dpi = kept.dpi;
    return true;
}

// Words found while decoding are used as they are; otherwise the page is read now. A page whose
// reading yields nothing is still written, only without words.
bool BatchJob::providePdfPage(int index, PdfStreamedPage& page)
{
    if (!loadWrittenPage(index, page)) return false;
    const BatchSwappedPage& kept = pages_[std::size_t(index)];
    page.threshold = 128;
    if (!settings_.ocrTextLayer) return true;
    if (!kept.words.empty()) {
        page.words = kept.words;
        return true;
    }
    // Read the page as it is written, stamp included, so that the text layer lies over it.
    TessivoCore::BitonalPage stamped;
    // A stamped page exists only as bytes and has to be packed again for the recogniser; an
    // unstamped one is passed on in the packed form it was loaded in.
    if (!page.storage.empty())
        stamped = TessivoCore::pack_bitonal_page(page.storage.data(), kept.width, kept.height, 128,
                                                 kept.dpi);
    const OcrPageResult result = readPage(page.storage.empty() ? page.packed : stamped,
                                          jobOcrSettings(settings_, kept.dpi, 0), kept);
    if (result.ok && !result.words.isEmpty()) page.words = toTextLayerWords(result.words);
    return true;
}

// The warning names the page by its number in the intake file, not by its place in the output.
// This runs while the PDF is being written, so processWholeFile may collect unreadPages_ only
// after writeDocuments.
OcrPageResult BatchJob::readPage(const TessivoCore::BitonalPage& page, const OcrSettings& settings,
                                 const BatchSwappedPage& kept)
{
    OcrPageResult result = recognisePageOfFile(page, settings, {}, PageOfFile{path_, kept.number});
    if (!result.ok && !result.warning.isEmpty()) unreadPages_.append(result.warning);
    return result;
}

bool BatchJob::provideTiffPage(int index, TiffStreamedPage& page)
{
    return loadWrittenPage(index, page);
}

}  // namespace Tessivo
