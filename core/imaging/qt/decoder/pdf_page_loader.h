// PDF import: renders the pages of a PDF file on worker threads, several pages at once, and
// hands them in page order, as grey pages, to the caller's page callback on the caller's
// thread.
//
// Builds on the render workers (pdf_render_worker.h) and the bounded channel between them
// and the caller (pdf_render_channel.h); used by loadDocumentPages for files named .pdf.
// Several imports may run at once on different threads, each with its own workers.
#pragma once

#include "core/imaging/qt/decoder/loaded_page.h"
#include "core/imaging/qt/decoder/pdf_render_worker.h"

#include <QString>

namespace Tessivo {

// Renders every page of `path` at `dpi` (clamped to 100..600) and calls `callback` once
// per page that renders and decodes, with the document's page index and page count
// (skipped pages leave gaps). Pages come as LoadedPage {grey, dpi, 0, colour original
// when keepColour is set and the page is not grey}. Returns the number of pages handed
// to the callback. When the callback returns false: *stopped (when given) is set, pages
// rendered ahead are dropped and the call returns; *stopped is never reset. A file that
// cannot be opened, parsed or is protected by a password, an empty callback, or a first
// worker thread that cannot start, gives 0. Uses `maxRenderThreads` workers at most when
// above 0, else pdfRenderThreads(), never more than pdfRenderWorkers allows; every worker is
// joined before the call returns. A page whose rendering takes longer than
// kPdfPageRenderLimit is told, in its turn, to `refused` (may be empty) as
// RefusedPage::Reason::renderTimeLimit, and ends the file: pages after it are not handed
// over, and pages being rendered are cut short.
int loadPdfPages(const QString& path, int dpi, const PageCallback& callback, bool* stopped,
                 bool keepColour, int maxRenderThreads = 0,
                 const RefusedPageCallback& refused = {});

// loadPdfPages with at most `renderThreads` (at least 1) workers, each started by
// `startWorker` (loadPdfPages starts renderPdfPagesWorker), and `renderLimit` a page (0:
// none). The first is started at once; the others once it has published the plan, as
// pdfRenderWorkers allows; one that cannot start leaves the work to those that did. Lets
// tests refuse threads, stand in for the renderer or shorten the limit.
int loadPdfPagesWith(const PdfWorkerStarter& startWorker, int renderThreads, const QString& path,
                     int dpi, const PageCallback& callback, bool* stopped, bool keepColour,
                     const RefusedPageCallback& refused = {},
                     std::chrono::milliseconds renderLimit = kPdfPageRenderLimit);

// The render resolution for a requested one: clamped to 100..600 dpi.
int clampPdfRenderDpi(int dpi);

}  // namespace Tessivo
