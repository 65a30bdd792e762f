#include "platform/twain/twain_manager_names.h"

#include <cstdlib>

namespace TessivoCore {

namespace {

std::string libraryName(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

std::string twain1_manager_library()
{
    return libraryName("TESSIVO_TWAIN1_DSM", "libtwain_32.so");
}

std::string twain2_manager_library()
{
    return libraryName("TESSIVO_TWAIN2_DSM", "libtwaindsm.so");
}

}  // namespace TessivoCore
