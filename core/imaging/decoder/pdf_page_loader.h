// PDF import: renders the pages of a PDF file on worker threads, several pages at once, and
// hands them in page order, as grey pages, to the caller's page callback on the caller's
// thread.
//
// Builds on the PDF renderer (platform/pdf_render) and the bounded channel
// (pdf_render_channel.h); used by loadDocumentPages for files named .pdf. Several imports
// may run at once on different threads, each with its own workers.
#pragma once

#include "core/imaging/decoder/loaded_page.h"
#include "core/imaging/decoder/pdf_render_channel.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <thread>
#include <vector>

namespace Tessivo {

// Renders every page of `path` at `dpi` (clamped to 100..600) and calls `callback` once
// per page that renders and decodes, with the document's page index and page count
// (skipped pages leave gaps). Pages come as LoadedPage {grey, dpi, 0, colour original
// when keepColour is set and the page is not grey}. Returns the number of pages handed
// to the callback. When the callback returns false: *stopped (when given) is set, pages
// rendered ahead are dropped and the call returns; *stopped is never reset. A file that
// cannot be opened, parsed or is protected by a password, an empty callback, or a first
// worker thread that cannot start, gives 0. Uses pdfRenderThreads() workers at most, never
// more than pdfRenderWorkers allows; every worker is joined before the call returns.
int loadPdfPages(const QString& path, int dpi, const PageCallback& callback, bool* stopped,
                 bool keepColour);

// Render threads an import may use: the machine's hardware threads (at least 1).
int pdfRenderThreads();

// Workers that render the pages of `plan` (pixel sizes; empty ones are not rendered): at
// most `renderThreads` and the pages to render, and no more than the render memory budget
// of 144 MB pays for at the raster of the largest page (each worker keeps its own raster),
// at least 1. `colour`: colour rasters, else grey.
int pdfRenderWorkers(int renderThreads, const std::vector<QSize>& plan, bool colour);

// Body of a worker thread: opens its own copy of the document, publishes the plan of page
// sizes when it is the first, then claims, renders and queues pages in the channel until
// every page is claimed or a stop, and finishes in the channel on every way out. Catches
// everything it calls; reports only through the channel.
void renderPdfPagesWorker(PdfRenderChannel& channel);

// Starts one worker thread of an import; may throw std::system_error as std::thread does.
using PdfWorkerStarter = std::function<std::thread(PdfRenderChannel&)>;

// The starter loadPdfPages uses: renderPdfPagesWorker on a new thread.
std::thread startPdfRenderWorker(PdfRenderChannel& channel);

// loadPdfPages with at most `renderThreads` (at least 1) workers, each started by
// `startWorker` (loadPdfPages starts renderPdfPagesWorker). The first is started at once;
// the others once it has published the plan, as pdfRenderWorkers allows; one that cannot
// start leaves the work to those that did. Lets tests refuse threads or stand in for the
// renderer.
int loadPdfPagesWith(const PdfWorkerStarter& startWorker, int renderThreads, const QString& path,
                     int dpi, const PageCallback& callback, bool* stopped, bool keepColour);

// The render resolution for a requested one: clamped to 100..600 dpi.
int clampPdfRenderDpi(int dpi);

// Pixel size a page is rendered at: its size in device-independent pixels (1/96 inch)
// divided by the zoom (1 when not finite or not above 0.01), times dpi / 96, the longer
// side capped at 10000 pixels with the aspect kept, each side rounded and at least 1.
// An empty size when a side of the page is not finite or not above 0.5.
QSize pdfDestinationSize(QSizeF pageSizeDip, double preferredZoom, int dpi);

}  // namespace Tessivo
