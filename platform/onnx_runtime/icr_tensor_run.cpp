#include "platform/onnx_runtime/icr_tensor_run.h"

#include <chrono>
#include <stdexcept>

#include <onnxruntime_cxx_api.h>

namespace TessivoCore {

void OrtValueRelease::operator()(OrtValue* value) const noexcept
{
    if (value != nullptr) Ort::GetApi().ReleaseValue(value);
}

IcrTensorOutput run_float_tensor(const IcrSession& session, float* input,
                                 const std::vector<std::int64_t>& shape, double* inferMs)
{
    if (session.session == nullptr || session.inputNames.empty() || session.outputNames.empty())
        throw std::runtime_error("model session has no input or output");
    std::size_t count = 1;
    for (const std::int64_t dimension : shape) count *= static_cast<std::size_t>(dimension);

    const Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
    Ort::Value inputValue = Ort::Value::CreateTensor<float>(memory, input, count, shape.data(),
                                                            shape.size());
    const char* inputName = session.inputNames.front().c_str();
    const char* outputName = session.outputNames.front().c_str();
    OrtValue* inputs[] = {inputValue};
    OrtValue* output = nullptr;

    const auto start = std::chrono::steady_clock::now();
    Ort::ThrowOnError(Ort::GetApi().Run(session.session, nullptr, &inputName, inputs, 1,
                                        &outputName, 1, &output));
    if (inferMs != nullptr)
        *inferMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                              start)
                        .count();

    IcrTensorOutput result;
    result.value.reset(output);
    const Ort::ConstValue view(output);
    const Ort::TensorTypeAndShapeInfo info = view.GetTensorTypeAndShapeInfo();
    result.shape = info.GetShape();
    result.elementCount = info.GetElementCount();
    result.isFloat = info.GetElementType() == ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT;
    if (result.isFloat && result.elementCount > 0)
        result.floats = view.GetTensorData<float>();
    return result;
}

}  // namespace TessivoCore
