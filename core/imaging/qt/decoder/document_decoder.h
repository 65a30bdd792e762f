// The document decoder: the single road by which files enter the system as grey pages.
//
// PDF files go to PDF import (pdf_page_loader.h), TIFF files to the multi-frame road
// (frame_loader.h) with Qt's reader as fallback, every other image to Qt's reader with
// the multi-frame road as fallback. A fallback is taken only for TIFF content, since the
// multi-frame road reads everything else with Qt's reader too: no file is decoded twice
// by the same reader. Used by the desktop program's import, the
// watch-folder worker and the command line's input loop, on their own threads; several
// calls may run at once on different files.
#pragma once

#include "core/imaging/qt/decoder/loaded_page.h"

#include <QString>

namespace Tessivo {

// PDF files larger than this are not decoded: the renderer rebuilds a damaged file by
// reading all of it, which takes minutes for gigabytes.
inline constexpr qint64 kMaxPdfFileBytes = 1073741824;

// True when `path` may be given to a reader at all: a regular file (links followed), and
// for a PDF name one of at most kMaxPdfFileBytes whose first 1024 bytes hold "%PDF-". A
// FIFO or a device would block or never end the reader.
bool isDecodableDocumentFile(const QString& path);

// True when the suffix of `path`, in lower case, is one of "png", "jpg", "jpeg", "tif",
// "tiff", "bmp", "pdf".
bool isSupportedDocumentFile(const QString& path);

// True when loadDocumentPages hands over at most one page of `path`: its name is not that
// of a PDF or TIFF file and its content does not begin like TIFF. Any thread.
bool decodesToOnePage(const QString& path);

// Decodes `path` and calls `callback` once per page (see PageCallback for the indices).
// defaultDpi (used when 50..2400, else 300) is the resolution of images that state none
// and the render resolution of PDF pages; keepColour asks for colour originals.
// Returns the number of pages handed to the callback, also counting one that returned
// false. *stopped (may be null) is set to false on entry and to true when the callback
// returned false. No message: a missing, unreadable, damaged or unsupported file, or one
// isDecodableDocumentFile refuses, gives 0 (or the pages that decoded before the damage).
// An empty callback gives 0. A page of more than kMaxPagePixels pixels is not decoded and
// not handed over; `refused` (may be empty) is told of it, as of a PDF page that took longer
// than kPdfPageRenderLimit to render, after which the file is not read further. A PDF file renders
// on at most `maxRenderThreads` threads when above 0, else on as many as pdfRenderThreads() gives.
int loadDocumentPages(const QString& path, int defaultDpi, const PageCallback& callback,
                      bool* stopped, bool keepColour, const RefusedPageCallback& refused = {},
                      int maxRenderThreads = 0);

}  // namespace Tessivo
