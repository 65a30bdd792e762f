/*
 * Fills a FileVersion from a single lstat call, so its values all come from one look at the file.
 */
#include "platform/file_lock/file_version.h"

#include <sys/stat.h>

namespace TessivoCore {
namespace {

// Seconds and remainder become one number: 2 s and 5 ns give 2000000005.
std::int64_t nanoseconds(const struct timespec& time)
{
    return std::int64_t(time.tv_sec) * 1000000000 + std::int64_t(time.tv_nsec);
}

}  // namespace

bool read_file_version(const std::string& path, FileVersion& version)
{
    struct stat info {};
    // Returning before the first assignment keeps the caller's earlier version intact.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) return false;
    version.regular = S_ISREG(info.st_mode);
    version.device = std::uint64_t(info.st_dev);
    version.inode = std::uint64_t(info.st_ino);
    version.size = std::int64_t(info.st_size);
    version.modifiedNs = nanoseconds(info.st_mtim);
    version.changedNs = nanoseconds(info.st_ctim);
    return true;
}

}  // namespace TessivoCore
