// Recognised words as the invisible text layer of the PDF writer wants them.
//
// Builds on the OCR records and the writers' PdfTextWord. Used by the export, the
// watch-folder worker and the command line for every page that carries OCR.
#pragma once

#include "core/recognition/qt/ocr_page_result.h"
#include "core/writers/pdf_text_word.h"

#include <QList>
#include <QRect>

#include <vector>

namespace Tessivo {

// One record per word with non-empty text, in order: text as UTF-8, box copied unchanged
// (pixels of the recognised image). Confidence and the handwriting flag are not carried.
std::vector<TessivoCore::Export::PdfTextWord> toTextLayerWords(const QList<OcrWordBox>& words);

// The word's box in whole pixels: left and top floored, width and height ceiled, at least 1;
// what the text layer leaves out when a redaction meets it.
QRect wordRect(const OcrWordBox& word);

}  // namespace Tessivo
