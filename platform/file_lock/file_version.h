// What tells one version of a file from another without reading it: where it lives (device
// and inode: a file renamed into place is a new one), its size, its modification time,
// which writers may set back, and its change time, which no writer can set and which moves
// with every write, so that a new version of the same size and time stamp still differs.
//
// Built on lstat(2). Used by the watch folder's signatures (app/intake/watch); no state,
// any thread.
#pragma once

#include <cstdint>
#include <string>

namespace TessivoCore {

struct FileVersion {
    bool regular = false;  // a regular file (not a link, a folder, a FIFO or a device)
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;        // bytes
    std::int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
    std::int64_t changedNs = 0;   // change time of the inode, nanoseconds since the epoch
};

// The version of `path` itself (a symbolic link is not followed). False, leaving `version`
// as it was, when nothing of that name exists or it cannot be examined.
bool read_file_version(const std::string& path, FileVersion& version);

}  // namespace TessivoCore
