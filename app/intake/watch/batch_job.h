// BatchJob: the per-file work of one watch-folder job. Each page of an intake file is
// cleaned, binarised, despeckled, dropped when blank, recognised when the text layer or
// the sidecars need it, and kept as a packed 1-bit page in the job's own swap store; then
// the writers pull the kept pages back one at a time, stamped when asked, into a PDF/A-2b
// and/or a CCITT G4 TIFF, followed by the optional sidecars.
//
// Builds on the document decoder, the page pipeline (core/pipeline/qt/page_pipeline.h), the swap
// store and the stamp services (core/imaging), the writers (core/writers), recognition
// (core/recognition) and the sidecars (batch_sidecars.h). Made by BatchWorker for each job and used
// on that job's pool thread only; it lives as long as the job, so the engine's thread pool is built
// once per job.
#pragma once

#include "app/intake/watch/batch_queue_item.h"
#include "app/intake/watch/watch_folder_settings.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/qt/decoder/loaded_page.h"
#include "core/imaging/qt/stamp/stamp_settings.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/pipeline/qt/page_pipeline.h"
#include "core/recognition/qt/ocr_page_result.h"
#include "core/recognition/qt/ocr_settings.h"
#include "core/writers/pdf_page_records.h"
#include "core/writers/pdf_text_word.h"
#include "core/writers/tiff_exporter_records.h"

#include <QDateTime>
#include <QImage>
#include <QStringList>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace Tessivo {

// One kept page of the file in progress.
struct BatchSwappedPage {
    qint64 swapPage = 0;  // id of its 1-bit state file in the job's store
    int width = 0;        // pixels
    int height = 0;
    int dpi = 0;                                          // the page's own, else the job's default
    int number = 0;                                       // 1-based, in the intake file
    std::vector<TessivoCore::Export::PdfTextWord> words;  // text layer; empty when none
    std::string ocrText;                                  // UTF-8; empty when none
};

// What both page providers of one file read: the same reserved Bates numbers and the same
// date and time go into the PDF and the TIFF.
struct BatchStampContext {
    PageSwapStore* store = nullptr;
    const std::vector<BatchSwappedPage>* pages = nullptr;
    bool applyStamp = false;
    StampSettings stamp;  // startNumber is the first number of the file's range
    int pageCount = 0;
    QDateTime when;  // local time, taken once per file before writing
};

enum class BatchFileOutcome {
    replaced,         // the path no longer named the regular file taken (a link, another file)
    undecodable,      // nothing decoded, also on the second try
    incomplete,       // some pages the file declares did not decode: it waits for a change
    pageNotPrepared,  // a page could not be prepared (the engine failed): `failure` says why
    pageRefused,      // the decoder refused a page above its pixel budget: `failure` says why
    pageNotStored,    // a page could not be written to the swap store
    noPageKept,       // every page was dropped as blank (or the job was cancelled first)
    written,          // every output was written
    notWritten,       // pages were kept, but an output failed or the job was cancelled
};

struct BatchFileResult {
    BatchFileOutcome outcome = BatchFileOutcome::undecodable;
    int pageCount = 0;     // pages kept
    double elapsedMs = 0;  // time spent on the file
    QImage thumbnail;      // the first kept page, cleaned, in grey, within 110 x 145; or null
    // notWritten: why, when an output failed (the writer's text, naming the file and the
    // system's reason) or the Bates numbers could not be reserved; else empty.
    QString error;
    // pageNotPrepared, pageRefused and pageNotStored: one sentence naming the page, the file
    // and the reason (pageNotStored: empty when the job itself failed); undecodable: one
    // naming the file (undecodableFileText).
    QString failure;
    // written: one sentence naming the file when it was written although it looks cut short
    // (taken as it is once it stopped changing); else empty.
    QString warning;
    // Pages kept without their text because it could not be read: one sentence each
    // (unreadPageText, page_recognition.h).
    QStringList unreadPages;
};

class BatchJob {
public:
    // Builds the engine (its worker threads) and a swap session of the job's own.
    // `cancelRequested` is read between steps and must outlive the job; `onThreshold`
    // receives the medium threshold of every binarised page, on the job thread.
    // Throws std::system_error when the engine cannot start a single thread.
    BatchJob(const WatchFolderSettings& settings, int defaultDpi,
             const std::atomic_bool& cancelRequested, std::function<void(int)> onThreshold);
    // Removes the swap session, then stops the engine's threads.
    ~BatchJob();
    BatchJob(const BatchJob&) = delete;
    BatchJob& operator=(const BatchJob&) = delete;

    // Decodes `item` (a second time after a short wait when nothing decoded), keeps its
    // pages and writes its outputs into the output folder, which is created when missing.
    // A file that looks cut short (intake_file_completeness.h) is written as it is, with a
    // warning. Writes nothing for a file that did not decode whole, had a page above the decoder's
    // pixel budget or a page the engine could not binarise (the result's `failure` then says
    // which and why), or whose path stopped naming the regular file that was there when
    // decoding began.
    // Sets item.failed when a page could not be stored and item.outputPath to the PDF, else
    // the TIFF, when written; an output that fails (a TIFF, or a sidecar the outputs'
    // replacement rule refuses) takes the documents written before it away, and the result
    // is notWritten with its reason. The store is emptied afterwards, whatever happened.
    // Bates numbers, once reserved, are not returned.
    BatchFileResult processFile(BatchQueueItem& item);

private:
    bool processLoadedPage(LoadedPage&& page, int pageIndex, BatchQueueItem& item);
    bool writeDocuments(BatchQueueItem& item, QString& error);
    bool providePdfPage(int index, TessivoCore::Export::PdfStreamedPage& page);
    bool provideTiffPage(int index, TiffStreamedPage& page);
    // Page `index` as it is written: `packed` as stored, or, with the stamp applied, the
    // stamped page in `bytes` and `packed` empty. False when it cannot be read back.
    bool loadStampedPage(int index, TessivoCore::BitonalPage& packed,
                         std::vector<std::uint8_t>& bytes) const;
    // The road of every program's OCR; a page that cannot be read joins unreadPages_.
    OcrPageResult readPage(const TessivoCore::BitonalPage& page, const OcrSettings& settings,
                           const BatchSwappedPage& kept);
    bool cancelled() const { return cancelRequested_.load(); }

    const WatchFolderSettings settings_;
    const int defaultDpi_;
    const int decodeRetryMs_;
    const std::atomic_bool& cancelRequested_;
    const std::function<void(int)> onThreshold_;
    // Declared before the store, so that the store goes first.
    TessivoCore::Pipeline::Scanner engine_;
    const PagePipelineOptions options_;
    PageSwapStore store_;

    // The file in progress.
    std::vector<BatchSwappedPage> pages_;
    QImage thumbnail_;
    QString failure_;  // the first page that could not be prepared, as BatchFileResult::failure
    QString storeFailure_;  // the page that could not be kept, naming the swap store's cause
    QString path_;          // the intake file
    QStringList unreadPages_;
    BatchStampContext stampContext_;
};

}  // namespace Tessivo
