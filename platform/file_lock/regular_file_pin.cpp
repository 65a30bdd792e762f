/*
 * Holds a descriptor on a regular file and later compares the file it refers to with the one the
 * path names.
 */
#include "platform/file_lock/regular_file_pin.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TessivoCore {

RegularFilePin::~RegularFilePin()
{
    if (fd_ >= 0) ::close(fd_);
}

bool RegularFilePin::open(const std::string& path)
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    int fd;
    do {
        // O_NONBLOCK: a FIFO swapped in must not stall the open.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat info {};
    // The type is tested on the descriptor, after the open, so a swap of the path cannot affect
    // the answer.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool RegularFilePin::still_named_by(const std::string& path) const
{
    struct stat pinned {};
    struct stat named {};
    // Device and inode together identify a file; while the descriptor is held, the inode number
    // cannot be reused by another.
    return fd_ >= 0 && ::fstat(fd_, &pinned) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           S_ISREG(named.st_mode) && pinned.st_dev == named.st_dev && pinned.st_ino == named.st_ino;
}

}  // namespace TessivoCore
