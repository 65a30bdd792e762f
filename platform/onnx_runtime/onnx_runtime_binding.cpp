#include "platform/onnx_runtime/onnx_runtime_binding.h"

#include "platform/onnx_runtime/display_utf8.h"
#include "platform/onnx_runtime/process_environment.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <exception>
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

std::vector<std::string> candidate_folders(const std::string& runtimeDir)
{
    std::vector<std::string> folders;
    if (!runtimeDir.empty()) folders.push_back(runtimeDir);
    const std::string fromEnvironment = read_environment_variable("TESSIVO_ORT_DIR");
    if (!fromEnvironment.empty()) folders.push_back(fromEnvironment);
    const std::string moduleFolder = module_directory();
    if (!moduleFolder.empty()) folders.push_back(moduleFolder);
    const std::string executableFolder = executable_directory();
    if (!executableFolder.empty()) folders.push_back(executableFolder);
    return folders;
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
    for (const std::string& folder : candidate_folders(runtimeDir)) {
        const std::string path = candidate_path(folder);
        const auto reject = [&](const std::string& reason) {
            reasons += "\n  - " + to_display_utf8(path) + reason;
        };
        if (!is_regular_file(path)) {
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
            if (state.environment == nullptr)
                state.environment = new Ort::Env(ORT_LOGGING_LEVEL_ERROR, "TessivoICR");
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
