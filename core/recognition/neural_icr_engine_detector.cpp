#include "core/recognition/neural_icr_engine.h"

#include "core/recognition/gray_resize.h"
#include "platform/onnx_runtime/icr_tensor_run.h"

#include <mutex>
#include <stdexcept>

namespace TessivoCore {

std::vector<DetectedTextBox> NeuralIcrEngine::run_detector(const GrayView& page, float dpi,
                                                           float* scaleX, float* scaleY,
                                                           double* inferMs) const
{
    if (!page.acceptable()) return {};
    const NeuralIcrConfig& config = state_->config;
    const DetectorInputSize size = detector_input_size(page.width, page.height, dpi,
                                                       config.detectorDpi, config.detectorMaxSide);
    if (scaleX != nullptr)
        *scaleX = static_cast<float>(size.width) / static_cast<float>(page.width);
    if (scaleY != nullptr)
        *scaleY = static_cast<float>(size.height) / static_cast<float>(page.height);

    const GrayBuffer resized = resize_gray(page, size.width, size.height);
    if (resized.empty()) return {};
    const std::size_t plane = resized.data.size();
    std::vector<float> tensor(3 * plane);
    const float mean[3] = {0.485f, 0.456f, 0.406f};
    const float deviation[3] = {0.229f, 0.224f, 0.225f};
    for (int c = 0; c < 3; ++c) {
        const float scale = 1.0f / (deviation[c] * 255.0f);
        const float offset = -mean[c] / deviation[c];
        float* out = tensor.data() + static_cast<std::size_t>(c) * plane;
        for (std::size_t i = 0; i < plane; ++i) out[i] = resized.data[i] * scale + offset;
    }
    IcrTensorOutput output;
    {
        const std::lock_guard<std::mutex> turn(state_->detectorGate);
        output = run_float_tensor(state_->detector, tensor.data(), {1, 3, size.height, size.width},
                                  inferMs);
    }

    if (output.shape.size() < 2) return {};
    const std::int64_t mapWidth = output.shape[output.shape.size() - 1];
    const std::int64_t mapHeight = output.shape[output.shape.size() - 2];
    // Notes 1: a map of another element type, or a shape whose leading dimensions hold
    // nothing, would be read past its end; the page fails instead.
    if (!output.isFloat)
        throw std::runtime_error("text detector output is not a float probability map");
    if (mapWidth <= 0 || mapHeight <= 0 ||
        output.elementCount <
            static_cast<std::size_t>(mapWidth) * static_cast<std::size_t>(mapHeight))
        throw std::runtime_error("text detector output holds fewer values than its map size");

    std::vector<DetectedTextBox> boxes = detector_map_to_boxes(
        output.floats, static_cast<int>(mapWidth), static_cast<int>(mapHeight),
        {config.mapThreshold, config.boxScoreThreshold, config.unclipRatio, 3.0f, 3000});
    if (mapWidth != size.width || mapHeight != size.height) {
        const float fx = static_cast<float>(size.width) / static_cast<float>(mapWidth);
        const float fy = static_cast<float>(size.height) / static_cast<float>(mapHeight);
        for (DetectedTextBox& box : boxes) {
            box.centerX *= fx;
            box.width *= fx;
            box.centerY *= fy;
            box.height *= fy;
        }
    }
    order_text_boxes(boxes);
    return boxes;
}

}  // namespace TessivoCore
