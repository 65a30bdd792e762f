// Reading a whole page with the detector, the line recogniser and the word boxes, as
// page recognition chains them (without conditioning or handwriting), and English pages
// rendered with QPainter to read. Shared by the real-model test and the benchmark.
#pragma once

#include "core/recognition/neural_icr_engine.h"
#include "core/recognition/neural_icr_page.h"

#include <QImage>
#include <QStringList>

#include <string>
#include <vector>

namespace TessivoTest {

// White Grayscale8 page of width x height with `lines` in 50-pixel Liberation Sans
// (12 pt at 300 dpi), baselines from y = 240 every `lineSpacing` pixels, left margin
// 240. Needs a QGuiApplication.
QImage render_text_page(const QStringList& lines, int width, int height, int lineSpacing);

// The words and lines of `page` at `dpi`; detectInferMs, recognizeInferMs, detectMs,
// cropMs and recognizeMs are filled. Runtime failures raise.
TessivoCore::NeuralIcrPageResult read_page(const TessivoCore::NeuralIcrEngine& engine,
                                           const TessivoCore::GrayView& page, float dpi);

// One entry per line of a dictionary file (a final line break ends the last entry).
std::vector<std::string> read_dictionary(const std::string& path);

}  // namespace TessivoTest
