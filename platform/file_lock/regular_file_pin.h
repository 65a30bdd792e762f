// A regular file held open through its path without following a symbolic link, so that a
// reader that goes by the path (the document decoder) can be checked afterwards: did the
// path name this very file all along, or was a link or another file put in its place?
//
// Built on open(2) with O_NOFOLLOW and fstat/lstat. Used by the watch-folder job
// (app/intake/watch). Not copyable; one owner thread.
#pragma once

#include <string>

namespace TessivoCore {

class RegularFilePin {
public:
    RegularFilePin() = default;
    ~RegularFilePin();
    RegularFilePin(const RegularFilePin&) = delete;
    RegularFilePin& operator=(const RegularFilePin&) = delete;

    // Opens `path` read-only. False, holding nothing, when it is missing, unreadable, a
    // symbolic link or anything but a regular file.
    bool open(const std::string& path);

    // True when `path`, not followed, is still the regular file that open pinned.
    bool still_named_by(const std::string& path) const;

private:
    int fd_ = -1;
};

}  // namespace TessivoCore
