/*
 * Multiplies the blocks open to unprivileged users by the fragment size, capping the result at the
 * largest signed 64-bit value.
 */
#include "platform/disk_space/free_disk_space.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <sys/statvfs.h>

namespace TessivoCore {

std::int64_t free_disk_bytes(const std::string& folder, std::string& error)
{
    if (const char* fake = std::getenv("TESSIVO_TEST_FREE_DISK_BYTES"))
        return std::strtoll(fake, nullptr, 10);
    struct statvfs info {};
    int result;
    do {
        result = ::statvfs(folder.c_str(), &info);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        error = std::strerror(errno);
        return -1;
    }
    const auto blocks = static_cast<unsigned long long>(info.f_bavail);
    // statvfs counts f_bavail in units of f_frsize, not f_bsize.
    const auto blockSize = static_cast<unsigned long long>(info.f_frsize);
    const auto most = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    // Dividing first keeps the product from wrapping: with 4096-byte units, more than
    // 2251799813685247 blocks gives the cap.
    if (blockSize != 0 && blocks > most / blockSize)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(blocks * blockSize);
}

}  // namespace TessivoCore
