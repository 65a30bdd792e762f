// One page a tessivo-cli run kept: where it lies in the run's swap store and what the
// documents need of it later (size, resolution, document start, text layer, text).
//
// Appended by the page pipeline (page_commit.h) in the order pages are kept, across all
// inputs; read by the document grouping, the export and the sidecars. Plain value.
#pragma once

#include "core/writers/pdf_text_word.h"

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

namespace Tessivo {

struct CliSwappedPage {
    qint64 swapPage = 0;  // swap id in the run's PageSwapStore; the first page kept is 1
    int width = 0;        // the stored 1-bit page, pixels
    int height = 0;
    int dpi = 300;  // the decoded page's horizontal DPI, else the run's --dpi
    // --format mrc: the size of the colour layers coded at commit and kept in the swap store
    // (PageSwapStore::saveColourLayers); 0 when the page has none.
    int layerWidth = 0;
    int layerHeight = 0;
    // A barcode separator begins a new document here; never set on the run's first page.
    bool startsDocument = false;
    // The sanitised separator value naming that document; empty without one or when it
    // held personal data (the document is then numbered).
    QString separatorValue;
    // The invisible text layer; only with --ocr, without the words under redaction boxes.
    std::vector<TessivoCore::Export::PdfTextWord> words;
    // The recognised text (UTF-8) when recognition ran and succeeded, with the words under
    // redaction boxes left out; what the structured-field sidecars read.
    std::string ocrText;
};

}  // namespace Tessivo
