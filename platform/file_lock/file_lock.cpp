/*
 * Locks files with flock and keeps the locked descriptor in fd_, where -1 means that nothing is
 * held. The two public claim functions share claim_at, which opens or creates the file, locks it
 * without waiting and then checks that the name still leads to the locked file. The variant for a
 * folder resolves names against that folder's descriptor and also demands a regular file of this
 * user. Functions that remove a lock file unlink it before closing the descriptor.
 */
#include "platform/file_lock/file_lock.h"

#include "platform/file_lock/own_folder.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TessivoCore {
namespace {

// O_NOFOLLOW covers only the last part of the name; links among the folders before it are still
// followed. O_CLOEXEC keeps the descriptor, and with it the lock, from passing to a program
// started by exec.
int open_no_follow(int folder, const std::string& name, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::openat(folder, name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int open_no_follow(const std::string& path, int flags, mode_t mode = 0)
{
    return open_no_follow(AT_FDCWD, path, flags, mode);
}

// Device and inode together identify a file. A name that no longer exists makes fstatat fail and
// so counts as a different file.
bool same_file(int fd, int folder, const std::string& name)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 &&
           ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

int lock_descriptor(int fd, int operation)
{
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

FileLock::~FileLock()
{
    release();
}

// The source is left at -1, so its destructor does not close the descriptor that now belongs here.
FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// Unlike claim_at, this does not check afterwards that the path still names the locked file, so it
// suits lock files that stay on disk.
bool FileLock::acquire(const std::string& path, Wait wait, std::string& error)
{
    release();
    if (path.empty()) {
        error = "lock file path is empty";
        return false;
    }
    const int fd = open_no_follow(path, O_RDWR | O_CREAT, 0600);
    if (fd < 0) {
        error = "cannot open lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    const int operation = LOCK_EX | (wait == Wait::no ? LOCK_NB : 0);
    if (lock_descriptor(fd, operation) != 0) {
        // The message is built before close, which may overwrite errno.
        error = (errno == EWOULDBLOCK) ? "lock file " + path + " is held by another owner"
                                       : "cannot lock " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

FileLock::Claim FileLock::claim_removable(const std::string& path, std::string& error)
{
    return claim_at(AT_FDCWD, path, path, false, error);
}

FileLock::Claim FileLock::claim_in(const OwnFolder& folder, const std::string& name,
                                   std::string& error)
{
    release();
    if (!folder.is_open()) {
        error = "cannot open lock file " + folder.path_of(name) + ": its folder is not open";
        return Claim::failed;
    }
    return claim_at(folder.fd_, name, folder.path_of(name), true, error);
}

FileLock::Claim FileLock::claim_at(int folder, const std::string& name, const std::string& shown,
                                   bool own_regular_only, std::string& error)
{
    release();
    // A file replaced this often is being fought over; give up rather than spin.
    for (int attempt = 0; attempt < 64; ++attempt) {
        // O_NONBLOCK: a FIFO of this name must not stall the open.
        const int fd = open_no_follow(folder, name, O_RDWR | O_CREAT | O_NONBLOCK, 0600);
        if (fd < 0) {
            const int code = errno;
            // O_NOFOLLOW makes a symbolic link fail with ELOOP, and opening a folder for writing
            // fails with EISDIR.
            if (own_regular_only && (code == ELOOP || code == EISDIR)) {
                error = "lock file " + shown + " is a symbolic link or a folder";
                return Claim::refused;
            }
            error = "cannot open lock file " + shown + ": " + std::strerror(code);
            return Claim::failed;
        }
        struct stat info {};
        // Examining the descriptor rather than the name ties the answer to the very file that gets
        // locked.
        if (own_regular_only &&
            (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())) {
            ::close(fd);
            error = "lock file " + shown + " is not a regular file of this user";
            return Claim::refused;
        }
        if (lock_descriptor(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EWOULDBLOCK) return Claim::held_elsewhere;
            error = "cannot lock " + shown + ": " + std::strerror(code);
            return Claim::failed;
        }
        // Suppose the holder unlinks the file and closes it between our open and our flock. We
        // would then hold a lock on a file without a name, while another process creates and locks
        // a new one under the same name, and both would believe they own it.
        if (same_file(fd, folder, name)) {
            fd_ = fd;
            return Claim::taken;
        }
        ::close(fd);  // its last holder removed it after we opened it
    }
    error = "lock file " + shown + " keeps being replaced";
    return Claim::failed;
}

// Releasing first would let another process claim the file just before its name is removed.
void FileLock::release_and_remove(const std::string& path)
{
    if (fd_ < 0) return;
    ::unlink(path.c_str());
    release();
}

void FileLock::release_and_remove_in(const OwnFolder& folder, const std::string& name)
{
    if (fd_ < 0) return;
    if (folder.is_open() && same_file(fd_, folder.fd_, name))
        ::unlinkat(folder.fd_, name.c_str(), 0);
    release();
}

void FileLock::release()
{
    if (fd_ < 0) return;
    ::close(fd_);  // closing the last descriptor of the description drops the flock
    fd_ = -1;
}

LockProbe probe_file_lock(const std::string& path)
{
    const int fd = open_no_follow(path, O_RDONLY);
    if (fd < 0) return LockProbe::unknown;
    // When the lock is free, the probe itself holds it until the close below, so a claim made
    // elsewhere in that moment sees it as held.
    LockProbe result = LockProbe::free;
    if (lock_descriptor(fd, LOCK_EX | LOCK_NB) != 0)
        result = (errno == EWOULDBLOCK) ? LockProbe::held : LockProbe::unknown;
    ::close(fd);
    return result;
}

bool is_process_running(std::int64_t pid)
{
    // kill treats 0 and negative ids as process groups, and an id too large for pid_t could be cut
    // down to that of another process.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    // Signal 0 delivers nothing and only tests whether the process exists and may be signalled.
    if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
    return errno == EPERM;
}

std::int64_t current_process_id()
{
    return static_cast<std::int64_t>(::getpid());
}

bool is_own_directory(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

}  // namespace TessivoCore
