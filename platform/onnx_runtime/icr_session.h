// One loaded model of the neural recogniser and its creation.
//
// Sessions are created by engine creation after load_onnx_runtime succeeded, kept by the
// engine for its life and run by the detector, the line recogniser and the handwriting
// specialist (icr_tensor_run.h). Linux has no DirectML: a session asked to try it ends
// on the CPU with a note.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OrtSession;

namespace TessivoCore {

// Owns its runtime session: movable, not copyable. An empty record has a null session,
// onDirectML false and three empty lists.
struct IcrSession {
    OrtSession* session = nullptr;
    bool onDirectML = false;
    std::vector<std::string> inputNames;   // in input order
    std::vector<std::string> outputNames;  // in output order
    std::vector<std::int64_t> inputShape;  // input 0 as declared (-1 = free); empty when unknown

    IcrSession() = default;
    IcrSession(const IcrSession&) = delete;
    IcrSession& operator=(const IcrSession&) = delete;
    IcrSession(IcrSession&& other) noexcept;
    // Releases its own session, then takes `other`'s (leaving it null) and its lists.
    IcrSession& operator=(IcrSession&& other) noexcept;
    ~IcrSession();

    // Index of the first input whose name contains `name`; an empty or null `name`
    // matches input 0; -1 when nothing matches or the model has no inputs.
    int input_index(const char* name) const;

    // Frees the lists, then the session; the record is empty afterwards.
    void release();
};

// Loads the model file `modelPath` (native path bytes). Requires a loaded binding; call
// without runtime_mutex. `threads` > 0 sets the intra-operation threads, otherwise the
// runtime's default; waiting threads sleep rather than spin; one inter-operation thread;
// full graph optimisation.
// When `tryDirectML` is true the DirectML attempt fails ("OrtDmlApi unavailable": no such
// provider on Linux) and "DirectML unavailable for <file name> (<message>); using CPU. "
// is appended to `notes`; the CPU session follows.
// Raises the runtime's exception (a std::exception) when the model cannot be loaded or
// its names cannot be read; an unreadable input shape only leaves inputShape empty.
IcrSession create_icr_session(const std::string& modelPath, bool tryDirectML, int threads,
                              std::string& notes);

}  // namespace TessivoCore
