#include "core/imaging/binarisation/engine_test_fault.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace TessivoCore::Pipeline {

void raise_engine_test_fault(int width, int height)
{
    const char* size = std::getenv("TESSIVO_TEST_ENGINE_FAULT");
    if (size == nullptr || size[0] == '\0') return;
    if (std::to_string(width) + "x" + std::to_string(height) == size)
        throw std::runtime_error("injected binarisation engine fault");
}

}  // namespace TessivoCore::Pipeline
