#include "platform/onnx_runtime/process_environment.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace TessivoCore {

std::string read_environment_variable(const char* name)
{
    if (name == nullptr) return {};
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string parent_folder(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string executable_directory()
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // A name that fills the whole buffer may have been cut.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
    return parent_folder(std::string(buffer.data(), static_cast<std::size_t>(length)));
}

std::string module_directory()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&module_directory), &info) == 0 ||
        info.dli_fname == nullptr || info.dli_fname[0] == '\0')
        return {};
    // For the executable itself dladdr reports argv[0], which may be relative to a
    // working folder that has changed since; the kernel's link names the file exactly.
    if (info.dli_fname[0] != '/') return executable_directory();
    return parent_folder(info.dli_fname);
}

}  // namespace TessivoCore
