#include "platform/onnx_runtime/onnx_runtime_binding.h"

#include "platform/onnx_runtime/display_utf8.h"
#include "platform/onnx_runtime/process_environment.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include <onnxruntime_cxx_api.h>

namespace TessivoCore {
namespace {

struct OnnxRuntimeBinding {
    std::atomic<const OrtApi*> api{nullptr};
    Ort::Env* environment = nullptr;  // allocated once, never released
    std::string runtimeVersion;
    std::string lastFailure;
};

// The CPU arena every session of the process shares (session.use_env_allocators), growing by
// what a run asks for instead of the next power of two. Without it (the runtime refused it)
// each session keeps an arena of its own.
// Notes 1: measured on the full-cleanup job over 44 degraded pages: 70 MB less at the peak
// and no more CPU time. Shrinking the arena after every run (a run option) gave more memory
// and a third more CPU time: every run then grew it again.
// Notes 2: on 132 degraded pages the arena reaches its size (about 250 MB in 15 blocks) in the
// first 25 s and keeps it to the end, at most 17 MB above the most it ever held at once: the
// recogniser's many input widths do not fragment it. Giving its free blocks back on every
// 8th page freed almost nothing (each large block also holds tensors of runs going on), and
// what it freed grew again in the C library's heap: 1127 against 884 MB at the peak (side by
// side on a busy machine). What creeps with the page count lies in that heap
// (cli/run/pages/heap_return.h).
void register_cpu_arena(Ort::Env& environment)
{
    const OrtApi& api = Ort::GetApi();
    const char* keys[] = {"arena_extend_strategy"};
    const std::size_t values[] = {1};  // kSameAsRequested
    OrtArenaCfg* config = nullptr;
    if (OrtStatus* status = api.CreateArenaCfgV2(keys, values, 1, &config)) {
        api.ReleaseStatus(status);
        return;
    }
    OrtMemoryInfo* memory = nullptr;
    if (OrtStatus* status =
            api.CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &memory)) {
        api.ReleaseStatus(status);
        api.ReleaseArenaCfg(config);
        return;
    }
    if (OrtStatus* status = api.CreateAndRegisterAllocator(environment, memory, config))
        api.ReleaseStatus(status);
    api.ReleaseMemoryInfo(memory);
    api.ReleaseArenaCfg(config);
}

OnnxRuntimeBinding& binding()
{
    static OnnxRuntimeBinding instance;
    return instance;
}

std::string candidate_path(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/') return folder + kOnnxRuntimeLibraryName;
    return folder + "/" + kOnnxRuntimeLibraryName;
}

bool is_regular_file(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The file a candidate names, whatever the spelling ("dir/./lib", "dir//lib", a link to the
// folder), for telling candidates apart; the spelling itself when it cannot be resolved.
std::string identity_of(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path(path).lexically_normal().string() : resolved.string();
}

// The candidates in search order, each file once however its folder is spelled: the library
// in `runtimeDir`, in TESSIVO_ORT_DIR, beside this code and beside the executable (often the
// same folder), then the bare name, which dlopen looks up on the system's search path
// (LD_LIBRARY_PATH, the loader's cache).
std::vector<std::string> candidates(const std::string& runtimeDir)
{
    std::vector<std::string> paths;
    std::vector<std::string> identities;
    const auto add = [&paths, &identities](const std::string& path) {
        const std::string identity = path == kOnnxRuntimeLibraryName ? path : identity_of(path);
        if (std::find(identities.begin(), identities.end(), identity) != identities.end()) return;
        identities.push_back(identity);
        paths.push_back(path);
    };
    for (const std::string& folder : {runtimeDir, read_environment_variable("TESSIVO_ORT_DIR"),
                                      module_directory(), executable_directory()})
        if (!folder.empty()) add(candidate_path(folder));
    add(kOnnxRuntimeLibraryName);
    return paths;
}

using GetApiBaseFunction = const OrtApiBase* (*)();

}  // namespace

std::mutex& runtime_mutex()
{
    static std::mutex mutex;
    return mutex;
}

const OrtApi* load_onnx_runtime(const std::string& runtimeDir)
{
    OnnxRuntimeBinding& state = binding();
    if (const OrtApi* api = state.api.load()) return api;

    // Notes 1: from version 1.30 the runtime starts a telemetry client with its environment:
    // a thread that uploads usage events over HTTPS and keeps a device identifier. This
    // program works offline and sends nothing; the thread also outlived the exit handlers
    // that free its data (a use after free at exit, seen under load). The runtime reads
    // this variable when the environment is made. Set under runtime_mutex.
    ::setenv("ORT_DISABLE_TELEMETRY", "1", 1);

    std::string reasons;
    for (const std::string& path : candidates(runtimeDir)) {
        const bool onSearchPath = path == kOnnxRuntimeLibraryName;
        const auto reject = [&](const std::string& reason) {
            reasons += "\n  - " + to_display_utf8(path) +
                       (onSearchPath ? " on the system's library search path" : "") + reason;
        };
        if (!onSearchPath && !is_regular_file(path)) {
            reject(" (absent)");
            continue;
        }
        // Its own dependencies are found through the library's run path; the handle is
        // never closed, so the library stays for the life of the process.
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* error = ::dlerror();
            reject(" (dlopen failed: " + to_display_utf8(error ? error : "?") + ")");
            continue;
        }
        const auto getApiBase =
            reinterpret_cast<GetApiBaseFunction>(::dlsym(library, "OrtGetApiBase"));
        if (getApiBase == nullptr) {
            reject(" (OrtGetApiBase export missing)");
            continue;
        }
        const OrtApiBase* base = getApiBase();
        const OrtApi* api = base != nullptr ? base->GetApi(kOnnxRuntimeApiVersion) : nullptr;
        if (api == nullptr) {
            const char* version = base != nullptr ? base->GetVersionString() : nullptr;
            reject(" (version " + to_display_utf8(version ? version : "?") + " too old; API " +
                   std::to_string(kOnnxRuntimeApiVersion) + " required)");
            continue;
        }
        state.runtimeVersion = base->GetVersionString();
        Ort::InitApi(api);
        try {
            if (state.environment == nullptr) {
                state.environment = new Ort::Env(ORT_LOGGING_LEVEL_ERROR, "TessivoICR");
                register_cpu_arena(*state.environment);
            }
        } catch (const std::exception& error) {
            state.lastFailure =
                std::string("ONNX Runtime environment creation failed: ") + error.what();
            return nullptr;
        }
        state.api.store(api);
        return api;
    }
    state.lastFailure =
        std::string(kOnnxRuntimeLibraryName) + " not found or unusable. Searched:" + reasons;
    return nullptr;
}

std::string onnx_runtime_last_failure()
{
    return binding().lastFailure;
}

std::string onnx_runtime_version()
{
    return binding().api.load() != nullptr ? binding().runtimeVersion : std::string();
}

OrtEnv* onnx_runtime_environment()
{
    OnnxRuntimeBinding& state = binding();
    return state.api.load() != nullptr ? static_cast<OrtEnv*>(*state.environment) : nullptr;
}

}  // namespace TessivoCore
