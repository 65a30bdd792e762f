// Whether some process still has a file open for writing: the readiness test of the
// watch folder, which must not take a file that a copier or scanner is still writing.
//
// Built on read leases (fcntl F_SETLEASE): the kernel grants one only while no process
// has the file open for writing, so a lease taken and released at once answers without
// waiting. Leases are refused for other users' files (without CAP_LEASE) and by file
// systems without lease support (network and FUSE mounts); the answer is then unknown and
// the caller must judge by other means. Tests force that answer with
// TESSIVO_TEST_NO_FILE_LEASES=1. Used by the watch-folder worker (app/intake/watch).
#pragma once

#include <string>

namespace TessivoCore {

enum class WriterProbe {
    none,        // the file can be read and nobody has it open for writing
    writing,     // a process (this one too) has it open for writing
    unreadable,  // it cannot be opened for reading (missing, no permission, not a regular
                 // file, a symbolic link)
    unknown,     // no lease is possible here: whether it is being written is not known
};

// Opens `path` read-only without blocking, tries a read lease, releases it and closes.
// Any thread; holds nothing on return.
WriterProbe probe_file_writers(const std::string& path);

}  // namespace TessivoCore
