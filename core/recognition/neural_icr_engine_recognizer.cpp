#include "core/recognition/neural_icr_engine.h"

#include "core/recognition/ctc_decoder.h"
#include "core/recognition/gray_resize.h"
#include "core/recognition/model_run_lanes.h"
#include "core/recognition/recognizer_batch.h"
#include "platform/onnx_runtime/icr_tensor_run.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace TessivoCore {
namespace {

float aspect_ratio(const IcrTextLine& line)
{
    return static_cast<float>(line.crop.width) / static_cast<float>(std::max(1, line.crop.height));
}

// Probabilities when the first step of the first line has no negative value and sums to
// 1 within 0.02; otherwise logits.
bool holds_probabilities(const float* scores, std::int64_t classes)
{
    double sum = 0.0;
    for (std::int64_t k = 0; k < classes; ++k) {
        if (scores[k] < 0.0f) return false;
        sum += scores[k];
    }
    return std::abs(sum - 1.0) < 0.02;
}

// Reads the lines `group` (indexes into `lines`, in aspect order) in one model run.
void read_group(const NeuralIcrEngineState& state, std::vector<IcrTextLine>& lines,
                const std::size_t* group, std::size_t count, std::vector<float>& tensor,
                double* inferMs)
{
    const int H = std::max(1, state.recHeight);
    const bool onDirectML = state.recognizer.onDirectML;
    float widest = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
        widest = std::max(widest, aspect_ratio(lines[group[i]]));
    const int width = recognizer_batch_width(widest, H, onDirectML);
    const std::size_t plane = static_cast<std::size_t>(H) * static_cast<std::size_t>(width);
    tensor.assign(count * 3 * plane, 0.0f);  // 0.0 is mid-gray after normalisation

    for (std::size_t i = 0; i < count; ++i) {
        IcrTextLine& line = lines[group[i]];
        const float scaled = std::ceil(aspect_ratio(line) * static_cast<float>(H));
        const int K = static_cast<int>(std::clamp(scaled, 1.0f, static_cast<float>(width)));
        line.recWidth = K;
        const GrayBuffer resized = resize_gray(line.crop.view(), K, H);
        if (resized.empty()) continue;
        for (int c = 0; c < 3; ++c) {
            float* slot = tensor.data() + (i * 3 + static_cast<std::size_t>(c)) * plane;
            for (int y = 0; y < H; ++y) {
                const std::uint8_t* in = resized.data.data() + static_cast<std::size_t>(y) * K;
                float* out = slot + static_cast<std::size_t>(y) * width;
                for (int x = 0; x < K; ++x) out[x] = in[x] / 127.5f - 1.0f;
            }
        }
    }

    const IcrTensorOutput output = run_float_tensor(
        state.recognizer, tensor.data(), {static_cast<std::int64_t>(count), 3, H, width}, inferMs);
    // Notes 1: besides the rank, the batch size and element type are checked, and the
    // values must fill the shape; otherwise lines would be read past the output's end.
    if (output.shape.size() != 3 || output.shape[0] != static_cast<std::int64_t>(count) ||
        !output.isFloat)
        return;
    const std::int64_t T = output.shape[1], C = output.shape[2];
    if (T <= 0 || C <= 0 ||
        output.elementCount < count * static_cast<std::size_t>(T) * static_cast<std::size_t>(C))
        return;
    const bool isProbability = holds_probabilities(output.floats, C);

    for (std::size_t i = 0; i < count; ++i) {
        IcrTextLine& line = lines[group[i]];
        const float toInput =
            static_cast<float>(line.recWidth) / static_cast<float>(std::max(1, line.crop.width));
        ColumnRanges gaps = line.inkGaps;
        for (auto& gap : gaps) {
            gap.first *= toInput;
            gap.second *= toInput;
        }
        CtcDecodeResult decoded = ctc_greedy_decode(
            state.dictionary, output.floats + i * static_cast<std::size_t>(T * C),
            static_cast<int>(T), static_cast<int>(C), isProbability,
            static_cast<float>(width) / static_cast<float>(std::max<std::int64_t>(1, T)),
            static_cast<float>(line.recWidth), static_cast<float>(H), &gaps);
        line.text = std::move(decoded.text);
        line.confidence = decoded.confidence;
        line.words = std::move(decoded.words);
    }
}

}  // namespace

void NeuralIcrEngine::run_recognizer(std::vector<IcrTextLine>& lines, double* inferMs) const
{
    if (lines.empty()) return;
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return aspect_ratio(lines[a]) < aspect_ratio(lines[b]);
    });

    // Notes 2: on the CPU a run costs in proportion to its columns, so a batch only adds
    // the padding up to its widest line and a working set beyond the cache; each line is
    // then its own run, and the runs are spread over lanes (widest first, so that no long
    // run starts last) unless the configuration asks for operator threads. Batches of
    // recBatchSize remain for DirectML and for a configured thread count.
    if (!state_->recognizer.onDirectML && state_->config.threads <= 0) {
        std::vector<double> laneMs(order.size(), 0.0);
        model_run_lanes().run(order.size(), [&](std::size_t i) {
            std::vector<float> tensor;
            read_group(*state_, lines, &order[order.size() - 1 - i], 1, tensor, &laneMs[i]);
        });
        if (inferMs != nullptr) *inferMs += std::accumulate(laneMs.begin(), laneMs.end(), 0.0);
        return;
    }
    const std::size_t batch = static_cast<std::size_t>(std::max(1, state_->config.recBatchSize));
    std::vector<float> tensor;
    for (std::size_t start = 0; start < order.size(); start += batch)
        read_group(*state_, lines, &order[start], std::min(batch, order.size() - start), tensor,
                   inferMs);
}

}  // namespace TessivoCore
