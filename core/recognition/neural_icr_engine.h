// The neural recogniser's engine: its sessions and read-only state, and the model stages
// that run on them.
//
// Engine creation builds the state and hands the engine out as a shared pointer; after
// that nothing changes it, so several threads may run its stages at once. Destroying the
// engine releases its sessions (the runtime binding stays). Each stage is defined in its own
// neural_icr_engine_<stage>.cpp (detector, recognizer, handwriting, page).
#pragma once

#include "core/imaging/image_view.h"
#include "core/recognition/detected_text_box.h"
#include "core/recognition/detector_buffer_pool.h"
#include "core/recognition/icr_text_line.h"
#include "core/recognition/neural_icr_config.h"
#include "core/recognition/neural_icr_page.h"
#include "platform/onnx_runtime/icr_session.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <vector>

namespace TessivoCore {

// Notes 1: the handwriting settings are named after their keys in "hw_trocr.ini", so one
// member is called `std`; the declarations after it spell the namespace `::std::`.
struct NeuralIcrEngineState {
    NeuralIcrConfig config;
    std::string modelDir;                 // the resolved model folder
    IcrSession detector;                  // "ppocr_det.onnx"
    IcrSession recognizer;                // "ppocr_rec.onnx"
    IcrSession hwEncoder;                 // "hw_trocr_encoder.onnx", CPU
    IcrSession hwDecoder;                 // "hw_trocr_decoder.onnx", CPU
    std::vector<std::string> dictionary;  // one entry per line of "ppocr_rec_dict.txt"
    std::int32_t recHeight = 48;          // recogniser input height
    bool handwritingAvailable = false;
    std::vector<std::string> hwVocab;
    std::int32_t image_size = 384;
    float mean = 0.5f;
    float std = 0.5f;
    ::std::int64_t decoder_start_token_id = 2;
    ::std::int64_t eos_token_id = 2;
    ::std::int64_t pad_token_id = 1;
    ::std::int32_t max_new_tokens = 64;
    ::std::string notes;          // warnings from creation, each ending with a space
    ::std::string deviceSummary;  // where the models run
    // One detection at a time: a detection's tensors are the largest the engine holds.
    mutable std::mutex detectorGate;
    // Pages between conditioning and their cut lines (recognize_page): each holds its
    // conditioned copy and, at the detector, its resized input, one strip's tensor and the
    // stitched map, some 35 MB for an A4 page at 300 dpi. Two keep the detector busy: one is
    // conditioned or cut while the other is detected; further callers wait for a slot
    // holding nothing of their page.
    static constexpr std::ptrdiff_t kDetectionSlots = 2;
    mutable std::counting_semaphore<> detectionSlots{kDetectionSlots};
    // Each detection's strip tensor and map, kept for the next page.
    mutable DetectorBufferPool detectorBuffers;
};

class NeuralIcrEngine {
public:
    // Takes the finished state; only engine creation (and tests) build engines.
    explicit NeuralIcrEngine(std::unique_ptr<NeuralIcrEngineState> state);

    const NeuralIcrEngineState& state() const { return *state_; }

    // Detects the text lines of the prepared 8-bit `page` at `dpi` (horizontal, dots per
    // inch; <= 0 means no resolution limit). On return *scaleX and *scaleY hold the
    // factors from page pixels to detector-input pixels; the model's run times are added to
    // *inferMs. The model sees the input in strips of config.detectorStripRows rows (one
    // turn of detectorGate each) and boxes come from their stitched map
    // (detector_strips.h). Boxes are in detector-input pixels, in reading order; empty
    // when the page fails the plane input rule or the map has fewer than two dimensions.
    // Raises the runtime's exception when a runtime call fails, and std::runtime_error
    // when the detector's map is not float, holds fewer values than its shape says, or
    // cannot be stitched (a map size that is no whole fraction of the strip's).
    std::vector<DetectedTextBox> run_detector(const GrayView& page, float dpi, float* scaleX,
                                              float* scaleY, double* inferMs) const;

    // Reads every line's `crop` (with its `inkGaps`) and sets its `text`, `confidence`,
    // `words` and `recWidth`; the order of `lines` is kept. On the CPU with the machine's
    // threads (configured threads <= 0) every line is its own run and the runs share
    // model_run_lanes() with other callers; otherwise lines go in groups of recBatchSize
    // on the calling thread. The runs' times are added to *inferMs (runs on lanes overlap,
    // so the sum may exceed the stage's time). A group whose output is not a float
    // [group size, steps, classes] tensor leaves its lines empty. Raises the runtime's
    // exception when a runtime call fails; lines already read keep their results.
    void run_recognizer(std::vector<IcrTextLine>& lines, double* inferMs) const;

    // Reads every candidate's `crop` (non-empty) with the handwriting models and sets its
    // `hwText`, `hwConfidence` (geometric mean of the generated tokens' probabilities)
    // and `hwDone`; batches of at most 6. Does nothing for an empty list or when
    // handwritingAvailable is false. The models' run time is added to *inferMs. Raises the
    // runtime's exception when a runtime call fails, and std::runtime_error when the
    // encoder's output is not a float tensor or the decoder's is not float logits
    // [batch, length, vocabulary]; candidates of earlier batches keep their readings.
    void run_handwriting_specialist(const std::vector<IcrTextLine*>& candidates,
                                    double* inferMs) const;

    // Reads one page: conditioning, detection, line crops, recognition, the handwriting
    // pass (unless mode 1 or no specialist) and word boxes. Never raises: a page smaller
    // than 16 x 16 gives ok false with "Image too small for Neural ICR." and no times; a
    // failure in a stage gives ok false, "Neural ICR inference failed: <why>", no words
    // or lines, totalMs set. Any number of threads may call it at once: at most
    // NeuralIcrEngineState::kDetectionSlots of them condition, detect and cut a page at a time (the
    // others wait before conditioning), and without a handwriting pass the conditioned copy is
    // freed once the lines are cut, so a page being read holds its line crops only.
    NeuralIcrPageResult recognize_page(const NeuralIcrPageRequest& request) const;

private:
    std::unique_ptr<NeuralIcrEngineState> state_;
};

}  // namespace TessivoCore
