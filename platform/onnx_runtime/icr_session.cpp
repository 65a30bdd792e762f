#include "platform/onnx_runtime/icr_session.h"

#include "platform/onnx_runtime/display_utf8.h"
#include "platform/onnx_runtime/onnx_runtime_binding.h"

#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

#include <onnxruntime_cxx_api.h>
#include <onnxruntime_session_options_config_keys.h>

namespace TessivoCore {
namespace {

// Notes 1: waiting intra-operation threads sleep instead of spinning. Pages are read by
// several callers at once and beside other work; spinning threads then take the cores the
// runs need (measured: 27 instead of 8 CPU seconds per page with 8 threads on a busy
// machine, and three times the wall time).
// Notes 2: no memory pattern (a planned block per input shape): every page and line has a
// shape of its own. The sessions share the process's CPU arena (onnx_runtime_binding.cpp),
// which grows by what a run asks for; without an arena, detection was 12 times slower, and
// the recogniser alone on the C library's heap fragmented it: 1066 against 894 MB at the peak
// on 132 pages.
Ort::SessionOptions make_session_options(int threads)
{
    Ort::SessionOptions options;
    options.SetGraphOptimizationLevel(ORT_ENABLE_ALL);
    options.DisableMemPattern();
    if (threads > 0) options.SetIntraOpNumThreads(threads);
    options.SetInterOpNumThreads(1);
    options.AddConfigEntry(kOrtSessionOptionsConfigAllowIntraOpSpinning, "0");
    options.AddConfigEntry(kOrtSessionOptionsConfigUseEnvAllocators, "1");
    return options;
}

std::string file_name(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Notes 2: the provider query is made as the runtime expects, but even a provider table
// would not help: there is no DirectML device to append on Linux. Every outcome is the
// same refusal, and the caller falls back to the CPU.
void refuse_directml(int threads)
{
    Ort::SessionOptions options = make_session_options(threads);
    options.DisableMemPattern();
    options.SetExecutionMode(ORT_SEQUENTIAL);
    const void* providerApi = nullptr;
    if (OrtStatus* status =
            Ort::GetApi().GetExecutionProviderApi("DML", kOnnxRuntimeApiVersion, &providerApi))
        Ort::GetApi().ReleaseStatus(status);
    throw std::runtime_error("OrtDmlApi unavailable");
}

std::vector<std::string> read_names(OrtSession* session, bool inputs)
{
    const OrtApi& api = Ort::GetApi();
    OrtAllocator* allocator = nullptr;
    Ort::ThrowOnError(api.GetAllocatorWithDefaultOptions(&allocator));
    std::size_t count = 0;
    Ort::ThrowOnError(inputs ? api.SessionGetInputCount(session, &count)
                             : api.SessionGetOutputCount(session, &count));
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char* name = nullptr;
        Ort::ThrowOnError(inputs ? api.SessionGetInputName(session, i, allocator, &name)
                                 : api.SessionGetOutputName(session, i, allocator, &name));
        names.emplace_back(name);
        Ort::ThrowOnError(api.AllocatorFree(allocator, name));
    }
    return names;
}

std::vector<std::int64_t> read_input_shape(OrtSession* session)
{
    const OrtApi& api = Ort::GetApi();
    OrtTypeInfo* typeInfo = nullptr;
    std::vector<std::int64_t> shape;
    try {
        Ort::ThrowOnError(api.SessionGetInputTypeInfo(session, 0, &typeInfo));
        const OrtTensorTypeAndShapeInfo* tensorInfo = nullptr;
        Ort::ThrowOnError(api.CastTypeInfoToTensorInfo(typeInfo, &tensorInfo));
        std::size_t count = 0;
        if (tensorInfo != nullptr) {
            Ort::ThrowOnError(api.GetDimensionsCount(tensorInfo, &count));
            shape.resize(count);
            Ort::ThrowOnError(api.GetDimensions(tensorInfo, shape.data(), count));
        }
    } catch (const std::exception&) {
        shape.clear();
    }
    if (typeInfo != nullptr) api.ReleaseTypeInfo(typeInfo);
    return shape;
}

}  // namespace

IcrSession::IcrSession(IcrSession&& other) noexcept
{
    *this = std::move(other);
}

IcrSession& IcrSession::operator=(IcrSession&& other) noexcept
{
    if (this == &other) return *this;
    release();
    session = std::exchange(other.session, nullptr);
    onDirectML = other.onDirectML;
    inputNames = std::move(other.inputNames);
    outputNames = std::move(other.outputNames);
    inputShape = std::move(other.inputShape);
    return *this;
}

IcrSession::~IcrSession()
{
    release();
}

int IcrSession::input_index(const char* name) const
{
    if (inputNames.empty()) return -1;
    if (name == nullptr || name[0] == '\0') return 0;
    for (std::size_t i = 0; i < inputNames.size(); ++i) {
        if (inputNames[i].find(name) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

void IcrSession::release()
{
    inputNames.clear();
    outputNames.clear();
    inputShape.clear();
    if (session != nullptr) Ort::GetApi().ReleaseSession(std::exchange(session, nullptr));
    onDirectML = false;
}

IcrSession create_icr_session(const std::string& modelPath, bool tryDirectML, int threads,
                              std::string& notes)
{
    IcrSession result;
    if (onnx_runtime_environment() == nullptr)
        throw std::runtime_error("ONNX Runtime is not loaded");
    if (tryDirectML) {
        try {
            refuse_directml(threads);
        } catch (const std::exception& error) {
            notes += "DirectML unavailable for " + to_display_utf8(file_name(modelPath)) + " (" +
                     error.what() + "); using CPU. ";
        }
    }
    const Ort::SessionOptions options = make_session_options(threads);
    try {
        Ort::ThrowOnError(Ort::GetApi().CreateSession(onnx_runtime_environment(), modelPath.c_str(),
                                                      options, &result.session));
    } catch (const Ort::Exception& error) {
        // The runtime's message quotes the path, which may be any bytes.
        throw Ort::Exception(to_display_utf8(error.what()), error.GetOrtErrorCode());
    }
    result.inputNames = read_names(result.session, true);
    result.outputNames = read_names(result.session, false);
    if (!result.inputNames.empty()) result.inputShape = read_input_shape(result.session);
    return result;
}

}  // namespace TessivoCore
