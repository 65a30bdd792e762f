#include "core/recognition/detector_strips.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace TessivoCore {
namespace {

bool shape_acceptable(const DetectorStripShape& shape)
{
    const auto aligned = [](int value) { return value > 0 && value % kDetectorStripAlign == 0; };
    return aligned(shape.rows) && aligned(shape.columns) &&
           (shape.overlap == 0 || aligned(shape.overlap)) && shape.overlap < shape.rows &&
           std::int64_t{shape.rows} * shape.columns <= kMaxPlanePixels;
}

int round_up_to_align(int value)
{
    return (value + kDetectorStripAlign - 1) / kDetectorStripAlign * kDetectorStripAlign;
}

// The input as the detector's three planes, rows `first` on, white past the input's edges.
void fill_strip(const GrayView& input, int first, const DetectorStripShape& shape, float* tensor)
{
    const float mean[3] = {0.485f, 0.456f, 0.406f};
    const float deviation[3] = {0.229f, 0.224f, 0.225f};
    const std::size_t plane = static_cast<std::size_t>(shape.rows) * shape.columns;
    for (int c = 0; c < 3; ++c) {
        const float scale = 1.0f / (deviation[c] * 255.0f);
        const float offset = -mean[c] / deviation[c];
        const float white = 255.0f * scale + offset;
        float* out = tensor + static_cast<std::size_t>(c) * plane;
        for (int r = 0; r < shape.rows; ++r, out += shape.columns) {
            const int y = first + r;
            int x = 0;
            if (y < input.height) {
                const std::uint8_t* row = input.row(y);
                for (; x < input.width; ++x) out[x] = row[x] * scale + offset;
            }
            std::fill(out + x, out + shape.columns, white);
        }
    }
}

// The whole factor by which `mapSide` divides `stripSide`, or 0 when it is not one that
// keeps aligned strip starts on whole map rows.
int map_factor(std::int64_t mapSide, int stripSide)
{
    if (mapSide <= 0 || stripSide % mapSide != 0) return 0;
    const int factor = static_cast<int>(stripSide / mapSide);
    return kDetectorStripAlign % factor == 0 ? factor : 0;
}

}  // namespace

std::vector<int> detector_strip_starts(int inputRows, const DetectorStripShape& shape)
{
    if (inputRows < 1 || !shape_acceptable(shape)) return {};
    const int covered = round_up_to_align(inputRows);
    if (covered <= shape.rows) return {0};
    const int step = shape.rows - shape.overlap;
    const int gaps = (covered - shape.rows + step - 1) / step;
    // Notes 1: spreading the strips over the input instead of padding the last one spends
    // the same model runs on wider overlaps, i.e. more context at every seam.
    const std::int64_t units = (covered - shape.rows) / kDetectorStripAlign;
    std::vector<int> starts;
    for (int k = 0; k <= gaps; ++k)
        starts.push_back(kDetectorStripAlign *
                         static_cast<int>((2 * k * units + gaps) / (2 * std::int64_t{gaps})));
    return starts;
}

ImageView<const float> stitch_detector_map(const GrayView& input, const DetectorStripShape& shape,
                                           const DetectorStripRun& run,
                                           DetectorStripBuffers& buffers, std::string& error)
{
    error.clear();
    if (!input.acceptable()) {
        error = "detector input fails the plane input rule";
        return {};
    }
    if (!shape_acceptable(shape)) {
        error =
            "detector strips need rows, columns and overlap in multiples of 32, the overlap "
            "below the rows";
        return {};
    }
    if (input.width > shape.columns) {
        error = "detector input is wider than its strips";
        return {};
    }
    const std::vector<int> starts = detector_strip_starts(input.height, shape);
    std::vector<float>& tensor = buffers.tensor;
    tensor.resize(3 * static_cast<std::size_t>(shape.rows) * shape.columns);
    ImageBuffer<float>& map = buffers.map;
    int factorX = 0, factorY = 0;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        fill_strip(input, starts[k], shape, tensor.data());
        const ImageView<const float> strip = run(tensor.data(), shape.rows, shape.columns);
        if (strip.data == nullptr || strip.width <= 0 || strip.height <= 0) return {};
        if (k == 0) {
            factorX = map_factor(strip.width, shape.columns);
            factorY = map_factor(strip.height, shape.rows);
            if (factorX == 0 || factorY == 0) {
                error = "text detector map of " + std::to_string(strip.width) + " x " +
                        std::to_string(strip.height) + " is no whole fraction of its strip of " +
                        std::to_string(shape.columns) + " x " + std::to_string(shape.rows);
                return {};
            }
            // Every element is written below, so the plane only takes its size.
            map.width = (input.width + factorX - 1) / factorX;
            map.height = (input.height + factorY - 1) / factorY;
            map.data.resize(static_cast<std::size_t>(map.width) * map.height);
        } else if (strip.width * factorX != shape.columns || strip.height * factorY != shape.rows) {
            error = "text detector maps differ between strips: " +
                    std::to_string(shape.columns / factorX) + " x " +
                    std::to_string(shape.rows / factorY) + " then " + std::to_string(strip.width) +
                    " x " + std::to_string(strip.height);
            return {};
        }
        // Each seam lies in the middle of an overlap, so both strips see as much beyond it.
        const int first = k == 0 ? 0 : (starts[k - 1] + shape.rows + starts[k]) / 2 / factorY;
        const int end = k + 1 == starts.size()
                            ? map.height
                            : (starts[k] + shape.rows + starts[k + 1]) / 2 / factorY;
        for (int y = first; y < end; ++y) {
            const float* source = strip.row(y - starts[k] / factorY);
            std::copy(source, source + map.width, map.mutable_view().row(y));
        }
    }
    return map.view();
}

}  // namespace TessivoCore
