/*
 * Swaps process-wide state for a scope: SIGXFSZ is ignored before the limit drops, and its earlier
 * handler returns only after the limit does.
 */
#include "tests/support/file_size_limit.h"

#include <csignal>

namespace TessivoTest {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace TessivoTest
