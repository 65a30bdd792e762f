/*
 * Reads a page in stages: the detector finds text boxes, cut_lines turns them into upright crops,
 * the recogniser runs on all crops together, and build_word_boxes then handles each line. The
 * first three stages are timed separately; building the word boxes falls outside the timers.
 */
#include "tests/support/page_reading.h"

#include "core/recognition/column_ink_profile.h"
#include "core/recognition/perspective_crop.h"
#include "core/recognition/word_boxes.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

namespace TessivoTest {

using namespace TessivoCore;

std::vector<std::string> read_dictionary(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> dictionary;
    for (std::string line; std::getline(file, line);) {
        // Blank lines are kept as entries, so entry i is always line i of the file, counted from
        // 0. A file that cannot be opened gives an empty list.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        dictionary.push_back(line);
    }
    return dictionary;
}

namespace {

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Corners of each box on the page, cut upright.
std::vector<IcrTextLine> cut_lines(const GrayView& page, const std::vector<DetectedTextBox>& boxes,
                                   float scaleX, float scaleY)
{
    std::vector<IcrTextLine> lines;
    lines.reserve(boxes.size());
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const DetectedTextBox& box : boxes) {
        IcrTextLine line;
        float quad[8];
        for (int i = 0; i < 4; ++i) {
            // u runs along the box's axis and n across it; dividing by the detector's scales
            // returns to page pixels. Centre (100, 50), size 80 x 20, axis (1, 0) and scales of 2
            // give the first corner (30, 20) and the second (70, 20).
            const float u = signs[i][0] * box.width / 2, n = signs[i][1] * box.height / 2;
            quad[2 * i] = (box.centerX + u * box.axisX - n * box.axisY) / scaleX;
            quad[2 * i + 1] = (box.centerY + u * box.axisY + n * box.axisX) / scaleY;
            line.quad[static_cast<std::size_t>(i)] = {quad[2 * i], quad[2 * i + 1]};
        }
        // Measured from the page corners, so unequal scales are accounted for: corner 0 to 1 is
        // the width, 0 to 3 the height.
        const double width = std::hypot(quad[2] - quad[0], quad[3] - quad[1]);
        const double height = std::hypot(quad[6] - quad[0], quad[7] - quad[1]);
        // Boxes under 4 page pixels either way are dropped, so line indexes need not match box
        // indexes.
        if (width < 4 || height < 4) continue;
        line.crop = warp_text_box(page, quad, static_cast<int>(std::lround(width)),
                                  static_cast<int>(std::lround(height)), line.toPage.data());
        if (line.crop.empty()) continue;
        line.inkGaps = ColumnInkProfile(line.crop).segments();
        line.detectorScore = box.score;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

NeuralIcrPageResult read_page(const NeuralIcrEngine& engine, const GrayView& page, float dpi)
{
    NeuralIcrPageResult result;
    auto start = std::chrono::steady_clock::now();
    float scaleX = 1, scaleY = 1;
    const std::vector<DetectedTextBox> boxes =
        engine.run_detector(page, dpi, &scaleX, &scaleY, &result.detectInferMs);
    result.detectMs = since(start);

    start = std::chrono::steady_clock::now();
    std::vector<IcrTextLine> lines = cut_lines(page, boxes, scaleX, scaleY);
    result.cropMs = since(start);

    start = std::chrono::steady_clock::now();
    engine.run_recognizer(lines, &result.recognizeInferMs);
    result.recognizeMs = since(start);

    WordBoxContext context{1.0f, 1.0f, result, engine, page};
    for (const IcrTextLine& line : lines) build_word_boxes(context, line, false, false);
    // Set even when no box was found.
    result.ok = true;
    return result;
}

}  // namespace TessivoTest
