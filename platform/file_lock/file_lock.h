// Exclusive advisory locks on files and process queries: what the swap session needs to
// mark its folder as live ("session.lock") and to judge other sessions, and what the
// Bates number reservation needs to stay exclusive across processes.
//
// Built on flock(2) and kill(2). A flock belongs to one open file description, so a
// second opening of the same file, even in the same process, sees the lock as held;
// closing any other descriptor of the file never drops it (unlike fcntl record locks).
// Used by the page swap store and the stamp settings (core/imaging).
#pragma once

#include <cstdint>
#include <string>

namespace TessivoCore {

// An exclusive lock on one file, held from a successful acquire until release, the next
// acquire or destruction. Not copyable; movable. Not thread-safe: one owner thread.
class FileLock {
public:
    enum class Wait { no, yes };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;

    // Releases any held lock, then opens or creates `path` (mode 0600, close-on-exec,
    // never through a symbolic link) and locks it exclusively. With Wait::no a lock held
    // elsewhere fails at once; with Wait::yes the call blocks until it is free.
    // On failure: returns false, sets `error` (naming the file) and holds nothing.
    bool acquire(const std::string& path, Wait wait, std::string& error);

    // Unlocks and closes; nothing when no lock is held. The file stays on disk.
    void release();

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

enum class LockProbe {
    free,     // the file exists and nobody holds its lock
    held,     // another open file description (any process, this one too) holds it
    unknown,  // the file is missing, is a symbolic link or cannot be opened
};

// Tests the lock of an existing file without creating it and without keeping the lock.
LockProbe probe_file_lock(const std::string& path);

// True when a process with this id exists, also one owned by another user (EPERM).
// False for ids of 0 or below and ids beyond the system's pid range.
bool is_process_running(std::int64_t pid);

std::int64_t current_process_id();

// True when `path` itself (not followed when it is a symbolic link) is a directory owned
// by the effective user of this process.
bool is_own_directory(const std::string& path);

}  // namespace TessivoCore
