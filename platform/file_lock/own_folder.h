// A folder that holds a program's own state among files that others may write: it is held
// open, so the files in it are reached through the folder that was checked and never
// through a link put in its place, and a file in it is read or replaced only when it is a
// regular file of this user. A link, a FIFO, a device or another user's file of a state
// file's name is refused and left as it is.
//
// Built on openat(2) with O_NOFOLLOW, fstat and renameat. Used by the watch folder's
// ledger and claims (app/intake/watch), with the locks of file_lock.h. Not copyable;
// movable; one owner thread.
#pragma once

#include <cstddef>
#include <string>

namespace TessivoCore {

class OwnFolder {
public:
    OwnFolder() = default;
    ~OwnFolder();
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
    OwnFolder(OwnFolder&& other) noexcept;
    OwnFolder& operator=(OwnFolder&& other) noexcept;

    enum class Status {
        ok,
        missing,    // nothing of that name (or, with create, it could not be made)
        refused,    // not a regular file (or, for the folder, not a folder) of this user,
                    // or a symbolic link: left as it is
        too_large,  // read_file: longer than its bound
        failed,     // the system refused: `error` says why
    };

    // Opens the folder `path` (its last part not followed when it is a link), making it
    // (mode 0700) when it is missing and `create` is set. refused when it is a link, not a
    // folder or another user's. On anything but ok: `error` names the folder and the
    // reason, and nothing is held.
    Status open(const std::string& path, bool create, std::string& error);

    bool is_open() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // The path of `name` in the folder, for messages.
    std::string path_of(const std::string& name) const { return path_ + "/" + name; }

    // Reads the whole file `name`, without waiting for a FIFO or a device. too_large, with
    // `bytes` empty, beyond `max_bytes`. missing is no error: `error` stays as it was.
    Status read_file(const std::string& name, std::size_t max_bytes, std::string& bytes,
                     std::string& error) const;

    // Puts `bytes` in place of the file `name` at once: written to a new private file
    // beside it, flushed to disk, then renamed over it, so that a reader sees the old file
    // or the new one whole. refused, changing nothing, when `name` exists and is not a
    // regular file of this user; failed (the new file removed) when writing fails.
    Status replace_file(const std::string& name, const std::string& bytes,
                        std::string& error) const;

private:
    friend class FileLock;
    int fd_ = -1;
    std::string path_;
};

}  // namespace TessivoCore
