// A full disk for tests: the process's file-size limit lowered for a scope, so that writes
// past it fail with EFBIG ("File too large") instead of succeeding.
#pragma once

#include <sys/resource.h>

namespace TessivoTest {

// Lowers the soft RLIMIT_FSIZE of the whole process (every thread, and the programs it
// starts meanwhile) to `bytes` and ignores SIGXFSZ, which would otherwise kill the writer;
// both are put back on destruction. Files already larger stay readable.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace TessivoTest
