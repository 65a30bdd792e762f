// The operating system's OCR engine in a child process of its own, so that a page can be
// given a time limit: Tesseract does not check its own deadline everywhere (not in page
// layout, where a speckled page can spend minutes), but a process can always be killed.
//
// The child is the program "tessivo-ocr-worker", built with the application; it reads
// pages with read_system_ocr_page (system_ocr_page.h) and talks over a socket pair given
// as its standard input and output (system_ocr_wire.h). One child serves page after page
// and is started again only after it was killed or died. Lent to the threads that read pages
// by the process's worker pool (system_ocr_worker_pool.h).
#pragma once

#include "platform/ocr/system_ocr_page.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace TessivoCore {

class SystemOcrWorker {
public:
    static constexpr const char* kCancelledReason = "the recognition was cancelled";

    // The worker program beside the running program when there is one there, else the
    // one of the build this program comes from.
    static const std::string& default_program();

    // Starts nothing yet: the child starts with the first page.
    explicit SystemOcrWorker(std::string program = default_program());
    ~SystemOcrWorker();  // kills the child, if any, and waits for it
    SystemOcrWorker(const SystemOcrWorker&) = delete;
    SystemOcrWorker& operator=(const SystemOcrWorker&) = delete;

    // Reads the BMP file of `size` bytes at `bmp` as read_system_ocr_page would in this
    // process with its current environment, and gives the same record. When no reply has
    // come `limit` after the call began, the child is killed and the page fails with the
    // reason "the page took longer than the <limit> s time limit" and timedOut set. A child
    // that cannot be started, dies or answers with garbage fails the page with a reason
    // saying so and is replaced at the next page. When the calling thread's cancel flag is set
    // (system_ocr_cancel.h) before the reply, the child is killed and the page fails with
    // kCancelledReason. One thread at a time; blocks until the reply, the limit or the cancel.
    SystemOcrPage recognize(const unsigned char* bmp, std::size_t size,
                            std::chrono::milliseconds limit);

private:
    bool start(std::string& error);
    // Kills the child and waits for it; returns its wait status.
    int stop();
    void forget_inherited_child();

    std::string program_;
    pid_t child_ = -1;
    pid_t owner_ = -1;  // the process that started the child
    int socket_ = -1;
};

}  // namespace TessivoCore
