// The OCR worker children of a process, shared by every thread that reads pages with the
// operating system's OCR: a call borrows an idle child for its page (a new one starts when
// none is idle) and gives it back, so as many children live as pages were read at once, not
// one per thread that ever read a page. A batch whose threads read pages only a few at a time
// (the orientation test of a run recognised by the neural engine) keeps only that few,
// some 40 MB each.
//
// Notes: (1) no child outlives the threads that used the pool: when such a thread ends, and
// more children remain than live threads that used the pool, one child ends with it (an
// idle one at once, else the next one given back), so that a thread pool whose threads
// expire lets its children go too; (2) the pool itself ends its idle children.
//
// Builds on SystemOcrWorker. Used by the "Windows OCR" layer of text recognition.
#pragma once

#include "platform/ocr/system_ocr_page.h"
#include "platform/ocr/worker/system_ocr_worker.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace TessivoCore {

class SystemOcrWorkerPool {
public:
    // The process's pool of the default worker program; lives until the process ends.
    static SystemOcrWorkerPool& shared();

    // Starts nothing yet: children start with the pages.
    explicit SystemOcrWorkerPool(std::string program = SystemOcrWorker::default_program());
    // Ends the idle children. No call may still be running on the pool.
    ~SystemOcrWorkerPool();
    SystemOcrWorkerPool(const SystemOcrWorkerPool&) = delete;
    SystemOcrWorkerPool& operator=(const SystemOcrWorkerPool&) = delete;

    // SystemOcrWorker::recognize on a child borrowed for the call: the same record, failures
    // and time limit. A child that failed its page is restarted by whoever borrows it next.
    // Any thread may call, several at once; blocks until the reply or the limit.
    SystemOcrPage recognize(const unsigned char* bmp, std::size_t size,
                            std::chrono::milliseconds limit);

    // The children the pool holds at the moment, lent out or idle (a child not yet started,
    // or restarted at its next page, counts as one).
    int workers() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace TessivoCore
