#include "core/imaging/binarisation/engine_test_fault.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace TessivoCore::Pipeline {

void raise_engine_test_fault(int width, int height)
{
    const char* size = std::getenv("TESSIVO_TEST_ENGINE_FAULT");
    if (size == nullptr || size[0] == '\0') return;
    if (std::to_string(width) + "x" + std::to_string(height) == size)
        throw std::runtime_error("injected binarisation engine fault");
}

void raise_engine_start_test_fault()
{
    const char* fault = std::getenv("TESSIVO_TEST_ENGINE_FAULT");
    if (fault != nullptr && std::string(fault) == "start")
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "injected engine start fault");
}

}  // namespace TessivoCore::Pipeline
