/*
 * Opens a folder, checks through the descriptor that it belongs to this user, and keeps that
 * descriptor so that later reads and replacements are resolved against it and not against the
 * path. Every open goes through one helper that refuses a link as the last part of the name. A
 * successful open must come before reading or replacing, as both fail on a closed folder. Moving
 * hands the descriptor over, so that one object closes it.
 */
#include "platform/file_lock/own_folder.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TessivoCore {
namespace {

std::string reason(int code)
{
    return std::strerror(code);
}

// The owner is compared with the effective user, which is also the one that newly created files
// get.
bool own_regular(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

// A relative name is looked up in `folder`; with AT_FDCWD it is an ordinary path. Only the last
// part is guarded against links, and the descriptor is not inherited by programs started with
// exec.
int open_retrying(int folder, const char* name, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::openat(folder, name, flags | O_CLOEXEC | O_NOFOLLOW, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// One write may take only part of the data, so the loop goes on from `done` until all is out; an
// interrupted call is repeated.
bool write_all(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += std::size_t(wrote);
    }
    return true;
}

}  // namespace

OwnFolder::~OwnFolder()
{
    if (fd_ >= 0) ::close(fd_);
}

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{
}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        // The other object is left with -1, so its destructor does not close the descriptor now
        // held here.
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

OwnFolder::Status OwnFolder::open(const std::string& path, bool create, std::string& error)
{
    // Opening again drops the folder held before, even when the new attempt fails.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_ = path;
    if (path.empty()) {
        error = "state folder path is empty";
        return Status::failed;
    }
    const int flags = O_RDONLY | O_DIRECTORY;
    int fd = open_retrying(AT_FDCWD, path.c_str(), flags);
    if (fd < 0 && errno == ENOENT && create) {
        // EEXIST means that someone made the folder after the first open failed; it is opened and
        // checked like one that was already there.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + path + ": " + reason(errno);
            // mkdir makes only the last part of the path, so ENOENT here means that a parent is
            // missing.
            return errno == ENOENT ? Status::missing : Status::failed;
        }
        fd = open_retrying(AT_FDCWD, path.c_str(), flags);
    }
    if (fd < 0) {
        // Saved at once, because building the message may change errno.
        const int code = errno;
        if (code == ENOENT) {
            error = path + " does not exist";
            return Status::missing;
        }
        // Together with O_DIRECTORY a link can be reported as ENOTDIR instead of ELOOP, so both
        // count as refused.
        if (code == ELOOP || code == ENOTDIR) {
            error = path + " is a symbolic link or not a folder";
            return Status::refused;
        }
        error = "cannot open " + path + ": " + reason(code);
        return Status::failed;
    }
    struct stat info {};
    // Checked on the open descriptor, so the folder examined is the very one kept.
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        error = path + " is not a folder of this user";
        return Status::refused;
    }
    fd_ = fd;
    return Status::ok;
}

OwnFolder::Status OwnFolder::read_file(const std::string& name, std::size_t max_bytes,
                                       std::string& bytes, std::string& error) const
{
    bytes.clear();
    const std::string path = path_of(name);
    if (fd_ < 0) {
        error = "cannot read " + path + ": its folder is not open";
        return Status::failed;
    }
    // O_NONBLOCK: a FIFO put in its place must not stall the open or the reads.
    const int fd = open_retrying(fd_, name.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT) return Status::missing;
        if (code == ELOOP) {
            error = path + " is a symbolic link";
            return Status::refused;
        }
        error = "cannot read " + path + ": " + reason(code);
        return Status::failed;
    }
    struct stat info {};
    Status status = Status::ok;
    if (::fstat(fd, &info) != 0) {
        error = "cannot read " + path + ": " + reason(errno);
        status = Status::failed;
    } else if (!own_regular(info)) {
        error = path + " is not a regular file of this user";
        status = Status::refused;
    } else if (std::size_t(info.st_size) > max_bytes) {
        error = path + " is larger than " + std::to_string(max_bytes) + " bytes";
        status = Status::too_large;
    }
    // Read one byte past the bound, so that a file that grew meanwhile is caught too.
    char buffer[65536];
    // With a bound of 100000, reads of 65536 and 34464 bytes both fit and the next read returns 0,
    // which ends the loop as ok; one byte more would make it too_large.
    while (status == Status::ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read " + path + ": " + reason(errno);
            status = Status::failed;
        } else if (got == 0) {
            break;
        } else if (bytes.size() + std::size_t(got) > max_bytes) {
            error = path + " is larger than " + std::to_string(max_bytes) + " bytes";
            status = Status::too_large;
        } else {
            bytes.append(buffer, std::size_t(got));
        }
    }
    ::close(fd);
    // A failure halfway must not leave the caller with part of a file.
    if (status != Status::ok) bytes.clear();
    return status;
}

OwnFolder::Status OwnFolder::replace_file(const std::string& name, const std::string& bytes,
                                          std::string& error) const
{
    const std::string path = path_of(name);
    if (fd_ < 0) {
        error = "cannot write " + path + ": its folder is not open";
        return Status::failed;
    }
    // A name that does not exist yet passes this test, which is how a file is first created.
    struct stat present {};
    if (::fstatat(fd_, name.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0 && !own_regular(present)) {
        error = path + " is not a regular file of this user";
        return Status::refused;
    }

    std::random_device random;
    std::string fresh;
    int fd = -1;
    // O_EXCL guarantees that the file is newly made here. Only a name already taken is worth
    // another random one; any other error ends the attempts.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        fresh = name + ".new-" + std::to_string(random());
        fd = open_retrying(fd_, fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot write " + path + ": " + reason(errno);
        return Status::failed;
    }
    int code = 0;
    // The data is flushed before the rename, so that the name is not moved to content still
    // waiting to be written.
    bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
    if (!written) code = errno;
    // close can report a late write error too; it counts only when nothing failed earlier, so the
    // first cause is kept.
    if (::close(fd) != 0 && written) {
        written = false;
        code = errno;
    }
    // renameat replaces the directory entry itself: a link put there meanwhile is replaced,
    // never followed.
    if (written && ::renameat(fd_, fresh.c_str(), fd_, name.c_str()) != 0) {
        written = false;
        code = errno;
    }
    if (!written) {
        error = "cannot write " + path + ": " + reason(code);
        ::unlinkat(fd_, fresh.c_str(), 0);
        return Status::failed;
    }
    return Status::ok;
}

}  // namespace TessivoCore
