#include "platform/file_lock/file_writer_probe.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TessivoCore {
namespace {

bool leases_disabled_for_test()
{
    const char* value = std::getenv("TESSIVO_TEST_NO_FILE_LEASES");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

int fcntl_retrying(int fd, int command, int argument)
{
    int result;
    do {
        result = ::fcntl(fd, command, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

}  // namespace

WriterProbe probe_file_writers(const std::string& path)
{
    // O_NONBLOCK: an open that conflicts with someone else's lease fails instead of
    // waiting for it to be broken.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == EWOULDBLOCK ? WriterProbe::writing : WriterProbe::unreadable;

    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return WriterProbe::unreadable;
    }
    if (leases_disabled_for_test()) {
        ::close(fd);
        return WriterProbe::unknown;
    }

    // Notes: (1) a writer opening the file while the lease is held makes the kernel signal
    // the holder, with SIGIO unless told otherwise, and SIGIO ends a process that does not
    // handle it; SIGURG is ignored by default. (2) The writer's open waits only until the
    // lease is released, a few instructions later.
    WriterProbe answer = WriterProbe::none;
    if (fcntl_retrying(fd, F_SETSIG, SIGURG) != 0) {
        answer = WriterProbe::unknown;
    } else if (fcntl_retrying(fd, F_SETLEASE, F_RDLCK) != 0) {
        answer = errno == EAGAIN ? WriterProbe::writing : WriterProbe::unknown;
    } else {
        fcntl_retrying(fd, F_SETLEASE, F_UNLCK);
    }
    ::close(fd);
    return answer;
}

}  // namespace TessivoCore
