// Exclusive advisory locks on files and process queries: what the swap session needs to
// mark its folder as live ("session.lock") and to judge other sessions, what the Bates
// number reservation needs to stay exclusive across processes, and the watch folder's
// claims on intake files, whose lock files come and go.
//
// Built on flock(2) and kill(2). A flock belongs to one open file description, so a
// second opening of the same file, even in the same process, sees the lock as held;
// closing any other descriptor of the file never drops it (unlike fcntl record locks).
// Used by the page swap store and the stamp settings (core/imaging) and the watch-folder
// worker (app/intake/watch).
#pragma once

#include <cstdint>
#include <string>

namespace TessivoCore {

class OwnFolder;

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

    // refused: only from claim_in.
    enum class Claim { taken, held_elsewhere, refused, failed };

    // Like acquire with Wait::no, for a lock file that each holder removes when done
    // (release_and_remove): a lock that lands on a file removed or replaced meanwhile is
    // dropped and taken again on the file now at `path`. held_elsewhere when another open
    // file description holds it; failed (with `error` naming the file) when the file
    // cannot be opened or locked. Holds nothing unless taken.
    Claim claim_removable(const std::string& path, std::string& error);

    // Removes `path` while the lock is still held, then releases; nothing when no lock is
    // held.
    void release_and_remove(const std::string& path);

    // claim_removable for the lock file `name` in `folder` (open), reached through the
    // folder itself. refused, holding nothing and changing nothing, when `name` is not a
    // regular file of this user (a symbolic link, a FIFO, a device, another user's file);
    // `error` then names it. Never waits, also not for a FIFO.
    Claim claim_in(const OwnFolder& folder, const std::string& name, std::string& error);

    // Removes `name` from `folder` when it is still the file whose lock is held (a file
    // put in its place stays), then releases; nothing when no lock is held.
    void release_and_remove_in(const OwnFolder& folder, const std::string& name);

    bool held() const { return fd_ >= 0; }

private:
    Claim claim_at(int folder, const std::string& name, const std::string& shown,
                   bool own_regular_only, std::string& error);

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
