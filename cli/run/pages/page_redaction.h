// Personal-data redaction of one tessivo-cli page: the detector's boxes burnt into the
// 1-bit page and into the colour plane, and the words under them kept out of everything
// the run writes as text (text layer, --ocr-dump rows, sidecar text).
//
// Builds on the detector (core/analysis/pii) and the page's OCR result. Used by the page commit on
// the main thread; pure apart from the planes it is given.
#pragma once

#include "core/recognition/qt/ocr_page_result.h"
#include "core/recognition/qt/text_layer_words.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

namespace Tessivo {

// Padding around each word box: 2 px for the operating system's OCR (engineUsed 0), the
// larger of 4 and dpi / 50 for the neural recogniser (engineUsed 1).
int redactionPadding(int engineUsed, int dpi);

// The boxes of the categories in `mask` among `words` (page pixels; grouped into lines by
// the engine's own lines when every word carries one), in detection order.
QList<QRect> findPiiRects(const QList<OcrWordBox>& words, int mask, int padding);

// Burns each rectangle black into `bitonal` (width x height bytes; clipped) and into
// `colour` (when not null; scaled by the ratio of its size to the page's, so the plane that
// becomes the visible colour layer hides the same areas).
void burnRects(const QList<QRect>& rects, std::vector<std::uint8_t>& bitonal, int width, int height,
               QImage& colour);

// findPiiRects, then burnRects; returns the burnt rectangles.
QList<QRect> burnPiiBoxes(const QList<OcrWordBox>& words, int mask, int padding,
                          std::vector<std::uint8_t>& bitonal, int width, int height,
                          QImage& colour);

// True when the word's box (wordRect, text_layer_words.h) meets one of `redacted`.
bool isRedactedWord(const OcrWordBox& word, const QList<QRect>& redacted);

// The result's text (UTF-8) with the redacted words taken out, separators kept. Relies on
// the text being the words joined in order; from a word that cannot be found in it on,
// the rest of the text is left out rather than risk leaving a redacted word in.
std::string textWithoutRedactedWords(const OcrPageResult& result, const QList<QRect>& redacted);

}  // namespace Tessivo
