// The render workers of PDF import: each opens its own copy of the document, measures the
// pages when it is the first, and renders the pages it claims from the channel into its
// own raster, queueing them in page order.
//
// Builds on the PDF renderer (platform/pdf_render) and the channel (pdf_render_channel.h);
// used by loadPdfPages (pdf_page_loader.h), which starts the workers and joins them.
#pragma once

#include "core/imaging/qt/decoder/pdf_render_channel.h"

#include <QSize>
#include <QSizeF>

#include <functional>
#include <thread>
#include <vector>

namespace Tessivo {

// Render threads an import may use: the machine's hardware threads (at least 1).
int pdfRenderThreads();

// Workers that render the pages of `plan` (pixel sizes; empty ones are not rendered): at
// most `renderThreads` and the pages to render, and no more than the render memory budget
// of 144 MB pays for at the raster of the largest page (each worker keeps its own raster),
// at least 1; 0 when no page is to be rendered. `colour`: colour rasters, else grey.
int pdfRenderWorkers(int renderThreads, const std::vector<QSize>& plan, bool colour);

// Pixel size a page is rendered at: its size in device-independent pixels (1/96 inch)
// divided by the zoom (1 when not finite or not above 0.01), times dpi / 96, the longer
// side capped at 10000 pixels with the aspect kept, each side rounded and at least 1.
// An empty size when a side of the page is not finite or not above 0.5.
QSize pdfDestinationSize(QSizeF pageSizeDip, double preferredZoom, int dpi);

// Body of a worker thread: opens its own copy of the document, publishes the plan of page
// sizes when it is the first, then claims, renders and queues pages in the channel until
// every page is claimed or a stop, and finishes in the channel on every way out. Catches
// everything it calls; reports only through the channel.
void renderPdfPagesWorker(PdfRenderChannel& channel);

// Starts one worker thread of an import; may throw std::system_error as std::thread does.
using PdfWorkerStarter = std::function<std::thread(PdfRenderChannel&)>;

// The starter loadPdfPages uses: renderPdfPagesWorker on a new thread.
std::thread startPdfRenderWorker(PdfRenderChannel& channel);

}  // namespace Tessivo
