/*
 * Reads handwritten lines with an encoder and a greedy decoder. Each batch of crops is encoded
 * once; the decoder then runs once per step on the whole token history and adds one token to each
 * sequence, until all have produced the end token or max_new_tokens is reached. The sequences of a
 * batch grow in lockstep, with padding after an end token, which keeps the id matrix rectangular.
 * Tokens finally become text through the vocabulary, and their log-probabilities become the
 * confidence.
 */
#include "core/recognition/neural_icr_engine.h"

#include "core/recognition/gray_resize.h"
#include "core/recognition/word_boxes.h"
#include "platform/onnx_runtime/icr_tensor_run.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace TessivoCore {
namespace {

constexpr std::size_t kBatch = 6;
// Smaller ids never become text; load_handwriting's minimum vocabulary size depends on this value.
constexpr std::int64_t kFirstTextToken = 4;
constexpr const char* kPieceMarker = "\xE2\x96\x81";  // U+2581 starts a word

// `tokens` opens with the start token and may end in padding, whereas `generated` counts only the
// tokens the model chose, the end token included. The confidence is averaged over `generated`, so
// padding does not dilute it.
struct Sequence {
    std::vector<std::int64_t> tokens;
    double logProbability = 0.0;
    int generated = 0;
    bool finished = false;
};

// The chosen token of one row of logits (the first maximum) and its log-probability.
std::pair<std::int64_t, double> greedy_token(const float* logits, std::int64_t classes)
{
    std::int64_t best = 0;
    for (std::int64_t k = 1; k < classes; ++k) {
        if (logits[k] > logits[best]) best = k;
    }
    // Softmax taken relative to the best logit: no exponent is above 0, so exp cannot overflow,
    // and the best term adds 1, which keeps the sum at 1 or more. Logits {1, 3, 3} choose index 1
    // and sum to about 2.135, a log-probability of about -0.76.
    double sum = 0.0;
    for (std::int64_t k = 0; k < classes; ++k)
        sum += std::exp(static_cast<double>(logits[k] - logits[best]));
    return {best, -std::log(sum)};
}

std::string sequence_text(const Sequence& sequence, const NeuralIcrEngineState& state)
{
    std::string text;
    // Starts at 1 because the start token may have the same id as the end token (both default to
    // 2) and would end the text at once.
    for (std::size_t i = 1; i < sequence.tokens.size(); ++i) {
        const std::int64_t id = sequence.tokens[i];
        if (id == state.eos_token_id) break;
        // The model's class count is not compared with the vocabulary's size, so an id past its
        // end is skipped here instead of being read out of bounds.
        if (id < kFirstTextToken || id >= static_cast<std::int64_t>(state.hwVocab.size())) continue;
        text += state.hwVocab[static_cast<std::size_t>(id)];
    }
    for (std::string::size_type at = text.find(kPieceMarker); at != std::string::npos;
         at = text.find(kPieceMarker, at + 1))
        text.replace(at, 3, 1, ' ');  // GCC 12 warns falsely (-Wrestrict) on the pointer form
    // Splitting and joining again leaves one space between words and none in front, where the
    // first piece's marker put one.
    std::string joined;
    for (const std::string& word : split_words(text)) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

}  // namespace

void NeuralIcrEngine::run_handwriting_specialist(const std::vector<IcrTextLine*>& candidates,
                                                 double* inferMs) const
{
    const NeuralIcrEngineState& state = *state_;
    if (candidates.empty() || !state.handwritingAvailable) return;
    const std::int64_t S = state.image_size;
    const std::size_t plane = static_cast<std::size_t>(S * S);
    // The input positions are the same for every step, so they are looked up once; data pointers
    // and shapes are filled in on copies inside the loop.
    const IcrRunInput idsTemplate{
        state.hwDecoder.input_index("input_ids"), true, nullptr, nullptr, {}};
    const IcrRunInput statesTemplate{
        state.hwDecoder.input_index("encoder_hidden_states"), false, nullptr, nullptr, {}};

    for (std::size_t begin = 0; begin < candidates.size(); begin += kBatch) {
        const std::size_t n = std::min(kBatch, candidates.size() - begin);
        std::vector<float> pixels(n * 3 * plane, 0.0f);
        for (std::size_t slot = 0; slot < n; ++slot) {
            const GrayBuffer square = resize_gray(candidates[begin + slot]->crop.view(),
                                                  static_cast<int>(S), static_cast<int>(S));
            // A crop that cannot be resized keeps its slot as zeros, so slot numbers still match
            // the candidates.
            if (square.empty()) continue;
            float* channel = pixels.data() + slot * 3 * plane;
            // With mean and std at 0.5, gray 0 becomes -1 and 255 becomes 1. The model takes three
            // channels, so the gray plane is repeated for the other two.
            for (std::size_t i = 0; i < plane; ++i)
                channel[i] = (static_cast<float>(square.data[i]) / 255.0f - state.mean) / state.std;
            std::copy_n(channel, plane, channel + plane);
            std::copy_n(channel, plane, channel + 2 * plane);
        }
        // `encoded` has to outlive the step loop: each decoder run borrows its floats instead of
        // copying them.
        const IcrTensorOutput encoded = run_float_tensor(
            state.hwEncoder, pixels.data(), {static_cast<std::int64_t>(n), 3, S, S}, inferMs);
        if (!encoded.isFloat || encoded.floats == nullptr || encoded.shape.empty())
            throw std::runtime_error("handwriting encoder output is not a float tensor");

        std::vector<Sequence> sequences(n);
        for (Sequence& sequence : sequences)
            sequence.tokens.push_back(state.decoder_start_token_id);
        for (int step = 0; step < state.max_new_tokens; ++step) {
            // Every sequence gains exactly one token per step, so the first one's length holds for
            // all.
            const std::size_t L = sequences.front().tokens.size();
            std::vector<std::int64_t> ids;
            ids.reserve(n * L);
            for (const Sequence& sequence : sequences)
                ids.insert(ids.end(), sequence.tokens.begin(), sequence.tokens.end());
            IcrRunInput idsInput = idsTemplate;
            idsInput.ids = ids.data();
            idsInput.shape = {static_cast<std::int64_t>(n), static_cast<std::int64_t>(L)};
            IcrRunInput statesInput = statesTemplate;
            statesInput.floats = encoded.floats;
            statesInput.shape = encoded.shape;
            const IcrTensorOutput logits =
                run_two_tensors(state.hwDecoder, idsInput, statesInput, inferMs);

            const auto& shape = logits.shape;
            // The exact element count matters as much as the shape, since the row pointer below is
            // computed from n, L and V without a further check.
            if (!logits.isFloat || shape.size() != 3 || shape[0] != static_cast<std::int64_t>(n) ||
                shape[1] != static_cast<std::int64_t>(L) || shape[2] < 1 ||
                logits.elementCount != n * L * static_cast<std::size_t>(shape[2]))
                throw std::runtime_error(
                    "handwriting decoder output is not float logits [batch, length, vocabulary]");
            const std::int64_t V = shape[2];
            bool allFinished = true;
            for (std::size_t i = 0; i < n; ++i) {
                Sequence& sequence = sequences[i];
                if (sequence.finished) {
                    sequence.tokens.push_back(state.pad_token_id);
                    continue;
                }
                // Only the logits at the last position choose the next token. For sequence 1 with
                // L = 3 and V = 10 the row starts at (3 + 2) * 10 = 50.
                const float* row = logits.floats + (i * L + (L - 1)) * static_cast<std::size_t>(V);
                const auto [token, logProbability] = greedy_token(row, V);
                sequence.logProbability += logProbability;
                ++sequence.generated;
                sequence.tokens.push_back(token);
                sequence.finished = token == state.eos_token_id;
                // Sequences that ended in an earlier step skip this line, so the flag stays true
                // only when no running sequence remains.
                allFinished = allFinished && sequence.finished;
            }
            if (allFinished) break;
        }

        for (std::size_t slot = 0; slot < n; ++slot) {
            IcrTextLine& candidate = *candidates[begin + slot];
            const Sequence& sequence = sequences[slot];
            candidate.hwText = sequence_text(sequence, state);
            // The mean is taken over logarithms: two tokens with probabilities 0.9 and 0.4 give
            // exp(ln(0.36) / 2) = 0.6. `generated` is 0 only when max_new_tokens allows no step,
            // and the confidence is then 0.
            candidate.hwConfidence =
                sequence.generated > 0
                    ? static_cast<float>(std::exp(sequence.logProbability / sequence.generated))
                    : 0.0f;
            candidate.hwDone = true;
        }
    }
}

}  // namespace TessivoCore
