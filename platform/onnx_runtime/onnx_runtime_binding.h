// The process-wide binding to ONNX Runtime, loaded with dlopen on first use.
//
// load_onnx_runtime searches for libonnxruntime.so.1, asks it for the API table of
// version 24, installs that table as the wrapper header's global API (manual-init mode)
// and creates the one runtime environment (errors only, log id "TessivoICR", the runtime's
// telemetry off: ORT_DISABLE_TELEMETRY is set to 1 in the process environment). Nothing of
// it is ever released: the library stays loaded until the process ends, also when it
// turned out unusable. Callers: engine creation, the model check and the model pack
// manager; session code (icr_session.h) runs only after a successful load.
#pragma once

#include <mutex>
#include <string>

struct OrtApi;
struct OrtEnv;

namespace TessivoCore {

inline constexpr unsigned kOnnxRuntimeApiVersion = 24;
inline constexpr const char* kOnnxRuntimeLibraryName = "libonnxruntime.so.1";

// The loading lock (not recursive). Hold it for every call of load_onnx_runtime and,
// after a failure, while reading onnx_runtime_last_failure. Lock order: a caller's own
// engine cache lock first, then this one.
std::mutex& runtime_mutex();

// The API table, or null with the reason in onnx_runtime_last_failure(). Call with
// runtime_mutex() held. Once a load has succeeded every call returns the same table at
// once, whatever `runtimeDir` says. Otherwise the candidates tried, in order and each once,
// are the folder + "/libonnxruntime.so.1" for `runtimeDir` (bytes of a folder; empty means
// none), TESSIVO_ORT_DIR when not empty, module_directory() and executable_directory() when
// not empty, and then the bare name on the system's library search path (LD_LIBRARY_PATH,
// the loader's cache). The first one that is a regular file (a folder's), loads, exports
// "OrtGetApiBase" and gives API 24 wins. A failed load changes nothing but the failure
// text, so a later call searches again.
// Never raises except for memory exhaustion.
const OrtApi* load_onnx_runtime(const std::string& runtimeDir);

// Why the last failed load failed (valid UTF-8): "libonnxruntime.so.1 not found or
// unusable. Searched:" and one "\n  - <candidate> (<reason>)" per candidate (the last
// "libonnxruntime.so.1 on the system's library search path (dlopen failed: ...)"), or
// "ONNX Runtime environment creation failed: <runtime message>". Empty until a load
// fails. Read under runtime_mutex().
std::string onnx_runtime_last_failure();

// The loaded runtime's version text; empty before a successful load.
std::string onnx_runtime_version();

// The process-wide environment; null before a successful load. Read without locking
// after a successful load has been observed.
OrtEnv* onnx_runtime_environment();

}  // namespace TessivoCore
